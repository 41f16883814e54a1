// The stand-alone program's window, which holds the information view.
#pragma once

#include "platform/interface.h"
#include "translator/TAVUTranslator.h"

// Where the window gets its view from: MakeConfig, or another function of the same shape.
using make_config_function = status_t (*)(BMessage *extension, BView **view, BRect *extent);

class TranslatorWindow : public BWindow {
 public:
  // When make_config gives no view, an alert says so and the program ends with status 1.
  TranslatorWindow(BRect frame, const char *title, make_config_function make_config = MakeConfig);

  // Closing the window ends the program.
  bool QuitRequested() override;
};
