/*
 * Builds the information panel and hands it out through MakeConfig. The constructor stacks three
 * text lines downwards, each placed from the bottom edge of the one before, so a change of font
 * moves the lines below it. The name and version come from the translator's globals, which must be
 * filled in before a panel is built.
 */
#include "translator/TranslatorView.h"

#include <cstdio>

#include "translator/TAVUTranslator.h"

namespace {

constexpr const char *COPYRIGHT = "Copyright 2026 the TAVU developers";

constexpr float TEXT_LEFT = 10;
constexpr float TITLE_TOP = 15;
constexpr float VERSION_GAP = 20;
constexpr float COPYRIGHT_GAP = 10;

// A string view at (TEXT_LEFT, top) exactly as large as text in font.
BStringView *text_line(const char *name, const char *text, float top, const BFont *font) {
  font_height height;
  font->GetHeight(&height);
  const BRect frame(TEXT_LEFT, top, TEXT_LEFT + font->StringWidth(text),
                    top + height.ascent + height.descent);
  auto *view = new BStringView(frame, name, text, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
  // The frame was measured in this font, so the view must draw with it too.
  view->SetFont(font, B_FONT_ALL);
  return view;
}

}  // namespace

TranslatorView::TranslatorView(BRect frame, const char *name)
    : BView(frame, name, B_FOLLOW_ALL_SIDES, B_WILL_DRAW) {
  SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

  BStringView *title = text_line("Title", translatorName, TITLE_TOP, be_bold_font);
  AddChild(title);

  char version[64];
  std::snprintf(version, sizeof version, "v%d.%d.%d %s", translator_version_major(),
                translator_version_middle(), translator_version_minor(), __DATE__);
  BStringView *version_line =
      text_line("Version", version, title->Frame().bottom + VERSION_GAP, be_plain_font);
  AddChild(version_line);

  AddChild(text_line("Copyright", COPYRIGHT, version_line->Frame().bottom + COPYRIGHT_GAP,
                     be_plain_font));
}

extern "C" status_t MakeConfig(BMessage * /*extension*/, BView **view, BRect *extent) {
  if (!view || !extent) return B_BAD_VALUE;
  *view = nullptr;
  try {
    *extent = BRect(0, 0, 239, 239);
    *view = new TranslatorView(*extent, "TranslatorView");
  } catch (...) {
    // Nothing below may end the host.
    return B_NO_MEMORY;
  }
  return B_OK;
}
