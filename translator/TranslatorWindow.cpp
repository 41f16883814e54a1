/*
 * Opens a window around the view that make_config supplies, shrinking or growing to its extent, or
 * shows an alert and exits when there is none. Closing the window asks the application to quit,
 * which ends Run in main.
 */
#include "translator/TranslatorWindow.h"

#include <cstdio>
#include <cstdlib>

TranslatorWindow::TranslatorWindow(BRect frame, const char *title, make_config_function make_config)
    : BWindow(frame, title, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE,
              B_CURRENT_WORKSPACE) {
  BView *view = nullptr;
  BRect extent(0, 0, 239, 239);
  const status_t status = make_config(nullptr, &view, &extent);
  if (status == B_OK && view) {
    ResizeTo(extent.Width(), extent.Height());
    AddChild(view);
    return;
  }
  // A failing make_config may still have set a view; deleting null does nothing.
  delete view;
  char text[128];
  std::snprintf(text, sizeof text, "%s does not currently allow user configuration.",
                native_translator_file_name);
  (new BAlert("No Config", text, "Quit", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT))->Go();
  std::exit(1);
}

bool TranslatorWindow::QuitRequested() {
  // There may be no application object, as when a window is built on its own.
  if (be_app) be_app->PostMessage(B_QUIT_REQUESTED);
  return true;
}

// The program's entry; the tests build the window without it.
#ifdef TAVU_SETTINGS_PROGRAM
int main() {
  char signature[B_MIME_STRING_LENGTH];
  std::snprintf(signature, sizeof signature, "application/x-vnd.Be-%s",
                native_translator_file_name);
  BApplication app(signature);
  auto *window = new TranslatorWindow(BRect(100, 100, 339, 339), native_translator_window_title);
  window->Show();
  app.Run();
  return 0;
}
#endif
