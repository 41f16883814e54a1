// The translator's information view: its name, version and copyright line. The Kit shows it as
// the configuration panel, and the stand-alone program shows it in its window.
#pragma once

#include "platform/interface.h"

class TranslatorView : public BView {
 public:
  TranslatorView(BRect frame, const char *name);
};
