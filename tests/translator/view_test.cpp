#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <regex>
#include <string>

#include "translator/TAVUTranslator.h"
#include "translator/TranslatorView.h"
#include "translator/TranslatorWindow.h"

void PrintTo(const BRect &r, std::ostream *os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// MakeConfig as a host reaches it: looked up by name in the add-on.
make_config_function addon_make_config() {
  void *module = dlopen(TAVU_ADDON, RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  return reinterpret_cast<make_config_function>(dlsym(module, "MakeConfig"));
}

struct text_line {
  const char *name;
  BRect frame;
  const BFont *font;
};

// The bold font has 7-pixel cells, the plain one 6-pixel cells, both 11 above and 2 below the
// base line: each frame is 10 + the text's width wide and 13 high.
const text_line LINES[] = {
    {"Title", BRect(10, 15, 10 + 29 * 7, 28), be_bold_font},
    {"Version", BRect(10, 48, 10 + 18 * 6, 61), be_plain_font},
    {"Copyright", BRect(10, 71, 10 + 34 * 6, 84), be_plain_font},
};

TEST(MakeConfig, GivesTheInformationViewWithItsThreeLines) {
  make_config_function make_config = addon_make_config();
  ASSERT_NE(make_config, nullptr) << dlerror();
  BView *view = nullptr;
  BRect extent(5, 5, 6, 6);
  ASSERT_EQ(make_config(nullptr, &view, &extent), B_OK);
  ASSERT_NE(view, nullptr);
  std::unique_ptr<BView> owned(view);

  EXPECT_EQ(extent, BRect(0, 0, 239, 239));
  EXPECT_STREQ(view->Name(), "TranslatorView");
  EXPECT_EQ(view->Frame(), extent);
  EXPECT_EQ(view->ResizingMode(), B_FOLLOW_ALL_SIDES);
  EXPECT_EQ(view->Flags(), B_WILL_DRAW);
  EXPECT_EQ(view->ViewColor(), ui_color(B_PANEL_BACKGROUND_COLOR));

  ASSERT_EQ(view->CountChildren(), 3);
  for (int32 i = 0; i < 3; i++) {
    const text_line &want = LINES[i];
    SCOPED_TRACE(want.name);
    auto *line = dynamic_cast<BStringView *>(view->ChildAt(i));
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->Name(), want.name);
    EXPECT_EQ(line->Frame(), want.frame);
    EXPECT_EQ(line->ResizingMode(), B_FOLLOW_LEFT | B_FOLLOW_TOP);
    EXPECT_EQ(line->Flags(), B_WILL_DRAW);
    BFont font;
    line->GetFont(&font);
    EXPECT_EQ(font, *want.font);
    EXPECT_EQ(line->Frame().Width(), font.StringWidth(line->Text()));
  }
  EXPECT_STREQ(static_cast<BStringView *>(view->ChildAt(0))->Text(),
               "TAVU Image to Text Translator");
  // The version and the build date, as __DATE__ writes it.
  EXPECT_TRUE(std::regex_match(static_cast<BStringView *>(view->ChildAt(1))->Text(),
                               std::regex("v0\\.0\\.1 [A-Z][a-z]{2} [ 123][0-9] [0-9]{4}")))
      << static_cast<BStringView *>(view->ChildAt(1))->Text();
  EXPECT_STREQ(static_cast<BStringView *>(view->ChildAt(2))->Text(),
               "Copyright 2026 the TAVU developers");
}

TEST(MakeConfig, RefusesMissingResults) {
  BView *view = nullptr;
  BRect extent;
  EXPECT_EQ(MakeConfig(nullptr, nullptr, &extent), B_BAD_VALUE);
  EXPECT_EQ(MakeConfig(nullptr, &view, nullptr), B_BAD_VALUE);
}

status_t small_config(BMessage *, BView **view, BRect *extent) {
  *extent = BRect(0, 0, 99, 49);
  *view = new BView(*extent, "small", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  return B_OK;
}

// The window takes the size of the view it is given, whatever frame it was opened with.
TEST(TranslatorWindow, HoldsTheConfigViewAtItsExtent) {
  struct {
    make_config_function make_config;
    const char *view;
    BRect frame;
  } cases[] = {
      {MakeConfig, "TranslatorView", BRect(100, 100, 339, 339)},
      {small_config, "small", BRect(100, 100, 199, 149)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.view);
    TranslatorWindow window(BRect(100, 100, 150, 120), "TAVU Settings", c.make_config);
    EXPECT_EQ(window.Frame(), c.frame);
    EXPECT_STREQ(window.Title(), "TAVU Settings");
    EXPECT_EQ(window.Type(), B_TITLED_WINDOW);
    EXPECT_EQ(window.Flags(), B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
    ASSERT_EQ(window.CountChildren(), 1);
    const BView *view = window.ChildAt(0);
    EXPECT_STREQ(view->Name(), c.view);
    // In the window the text lines stand on the view's colour.
    for (int32 i = 0; i < view->CountChildren(); i++)
      EXPECT_EQ(view->ChildAt(i)->ViewColor(), view->ViewColor()) << view->ChildAt(i)->Name();
  }
}

status_t failing_config(BMessage *, BView **, BRect *) {
  return B_ERROR;
}
status_t viewless_config(BMessage *, BView **, BRect *) {
  return B_OK;
}

// Without an application on a display the alert writes its title and text to standard error.
TEST(TranslatorWindowDeathTest, WithoutAConfigViewAlertsAndExitsWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (make_config_function make_config : {failing_config, viewless_config})
    EXPECT_EXIT(TranslatorWindow(BRect(100, 100, 339, 339), "TAVU Settings", make_config),
                testing::ExitedWithCode(1),
                "No Config: TAVUTranslator does not currently allow user configuration\\.");
}

}  // namespace
