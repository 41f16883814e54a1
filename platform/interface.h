// Stand-in for the platform's Interface and Application Kits, as much as the settings view and
// the stand-alone program use: rectangles, the two system fonts, views and string views, windows,
// alerts and the application with its message loop.
//
// Views and fonts need no display: a host builds and inspects a view tree anywhere, so the fonts
// carry the metrics of the X core fonts they are drawn with. Windows, alerts and the application
// (interface_x11.cpp) draw through the X Window System; only programs link them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/translation.h"

using uint8 = std::uint8_t;
using thread_id = int32;

class BPoint {
 public:
  float x = 0, y = 0;

  constexpr BPoint() = default;
  constexpr BPoint(float x_, float y_) : x(x_), y(y_) {}
};

// A rectangle with inclusive coordinates: (0, 0, 239, 239) covers 240 x 240 pixels and its
// Width() is 239.
class BRect {
 public:
  float left = 0, top = 0, right = -1, bottom = -1;

  constexpr BRect() = default;
  constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  constexpr bool IsValid() const { return left <= right && top <= bottom; }
  // The intersection; not valid when the two do not overlap.
  BRect operator&(const BRect &other) const;
  bool operator==(const BRect &) const = default;
};

struct rgb_color {
  uint8 red, green, blue, alpha;
  bool operator==(const rgb_color &) const = default;
};

enum color_which { B_PANEL_BACKGROUND_COLOR = 1 };

rgb_color ui_color(color_which which);

struct font_height {
  float ascent, descent, leading;
};

// Font masks of SetFont.
constexpr uint32 B_FONT_ALL = 0xFF;

// A fixed-width X core font with the metrics it has on every X server: ascent and descent above
// and below the base line, and one advance for every character of its ISO 8859-1 cells.
class BFont {
 public:
  // A copy of the plain system font.
  BFont();
  constexpr BFont(const char *x_font_name, float ascent, float descent, float advance)
      : x_font_name_(x_font_name), ascent_(ascent), descent_(descent), advance_(advance) {}

  void GetHeight(font_height *height) const;
  float StringWidth(const char *string) const;
  // The X core font (XLFD name) that draws this font.
  const char *XFontName() const { return x_font_name_; }
  // Fonts are equal by name and metrics, also across separately linked modules.
  bool operator==(const BFont &other) const;

 private:
  const char *x_font_name_;
  float ascent_, descent_, advance_;
};

extern const BFont *be_plain_font;
extern const BFont *be_bold_font;

// Resizing modes: which edges of the parent a view's edges follow.
constexpr uint32 B_FOLLOW_LEFT = 0x0202;
constexpr uint32 B_FOLLOW_TOP = 0x1010;
constexpr uint32 B_FOLLOW_ALL_SIDES = 0x1234;

// View flags.
constexpr uint32 B_WILL_DRAW = 0x20000000;

class BWindow;

// Where views draw, in window coordinates; a window hands one to its views while it redraws.
class view_painter {
 public:
  virtual void clip_to(BRect area) = 0;
  virtual void fill_rect(BRect area, rgb_color color) = 0;
  // Draws text in black with its base line starting at start.
  virtual void draw_string(const char *text, BPoint start, const BFont &font) = 0;

 protected:
  ~view_painter() = default;
};

class BView {
 public:
  BView(BRect frame, const char *name, uint32 resizing_mode, uint32 flags);
  virtual ~BView();
  BView(const BView &) = delete;
  BView &operator=(const BView &) = delete;

  // The view takes ownership of child and deletes it with itself.
  void AddChild(BView *child);
  int32 CountChildren() const { return static_cast<int32>(children_.size()); }
  // Null for an index out of range.
  BView *ChildAt(int32 index) const;
  BView *Parent() const { return parent_; }

  const char *Name() const { return name_.c_str(); }
  // In the parent's coordinates.
  BRect Frame() const { return frame_; }
  // In the view's own coordinates: its top-left corner is (0, 0).
  BRect Bounds() const { return BRect(0, 0, frame_.Width(), frame_.Height()); }
  uint32 ResizingMode() const { return resizing_mode_; }
  uint32 Flags() const { return flags_; }

  void SetViewColor(rgb_color color) { view_color_ = color; }
  rgb_color ViewColor() const { return view_color_; }
  void SetFont(const BFont *font, uint32 mask = B_FONT_ALL);
  void GetFont(BFont *font) const { *font = font_; }

  // Called once the view is in a window, for a parent before its children.
  virtual void AttachedToWindow();
  // Called with B_WILL_DRAW set, after the view colour has filled the view.
  virtual void Draw(BRect update_rect);
  // Only has an effect inside Draw.
  void DrawString(const char *string, BPoint where);

 private:
  friend class BWindow;
  void attach_tree(BWindow *window);
  // Fills the view with its colour, lets it draw and draws its children, all clipped to the
  // view and to clip.
  void draw_tree(view_painter &painter, BPoint parent_origin, BRect clip);

  BRect frame_;
  std::string name_;
  uint32 resizing_mode_;
  uint32 flags_;
  rgb_color view_color_ = {255, 255, 255, 255};
  BFont font_;
  BView *parent_ = nullptr;
  // Null until the view, or one of its parents, is added to a window.
  BWindow *window_ = nullptr;
  std::vector<std::unique_ptr<BView>> children_;
  view_painter *painter_ = nullptr;
  BPoint origin_;
};

// One line of text, drawn from the view's left edge in the view's font, on the colour of its
// parent.
class BStringView : public BView {
 public:
  BStringView(BRect frame, const char *name, const char *text, uint32 resizing_mode, uint32 flags);

  void SetText(const char *text) { text_ = text; }
  const char *Text() const { return text_.c_str(); }
  void AttachedToWindow() override;
  void Draw(BRect update_rect) override;

 private:
  std::string text_;
};

enum window_type { B_TITLED_WINDOW = 1, B_MODAL_WINDOW = 3 };

// Window flags.
constexpr uint32 B_NOT_RESIZABLE = 0x2;
constexpr uint32 B_NOT_ZOOMABLE = 0x40;

constexpr uint32 B_CURRENT_WORKSPACE = 0;

constexpr uint32 B_QUIT_REQUESTED = four_cc("_QRQ");

// The display connection of the application; only the X side knows what is inside.
struct x_connection;

// A top-level window. Building it needs no display; Show puts it on the application's display.
// A shown window belongs to the application, which deletes it when it closes or the application
// ends, so shown windows are created with new.
class BWindow {
 public:
  BWindow(BRect frame, const char *title, window_type type, uint32 flags,
          uint32 workspace = B_CURRENT_WORKSPACE);
  virtual ~BWindow();
  BWindow(const BWindow &) = delete;
  BWindow &operator=(const BWindow &) = delete;

  // The window takes ownership of view.
  void AddChild(BView *view);
  int32 CountChildren() const { return static_cast<int32>(views_.size()); }
  BView *ChildAt(int32 index) const;

  // Moves the right and bottom edges so that Bounds() becomes (0, 0, width, height).
  void ResizeTo(float width, float height);
  // On the screen.
  BRect Frame() const { return frame_; }
  BRect Bounds() const { return BRect(0, 0, frame_.Width(), frame_.Height()); }
  const char *Title() const { return title_.c_str(); }
  window_type Type() const { return type_; }
  uint32 Flags() const { return flags_; }

  void Show();
  // Asked when the user closes the window; true lets it close.
  virtual bool QuitRequested();

 protected:
  // The X window once shown, else 0.
  unsigned long x_window_ = 0;

 private:
  friend struct x_connection;
  void draw();

  BRect frame_;
  std::string title_;
  window_type type_;
  uint32 flags_;
  std::vector<std::unique_ptr<BView>> views_;
  x_connection *x_ = nullptr;
};

enum button_width { B_WIDTH_AS_USUAL, B_WIDTH_FROM_WIDEST, B_WIDTH_FROM_LABEL };
enum alert_type { B_EMPTY_ALERT, B_INFO_ALERT, B_IDEA_ALERT, B_WARNING_ALERT, B_STOP_ALERT };

// A message with up to three buttons. Go shows it, waits for a button and deletes the alert, so
// alerts are created with new. Every button is as wide as its label needs, and every alert type
// looks alike. Without an application to show it on, the alert writes its title and text to
// standard error and answers with its default button, the last one.
class BAlert : public BWindow {
 public:
  BAlert(const char *title, const char *text, const char *button0, const char *button1 = nullptr,
         const char *button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
         alert_type type = B_INFO_ALERT);

  // The index of the button chosen; Return and closing the alert choose the default button.
  int32 Go();

 private:
  std::string text_;
  // In window coordinates, in the order of the buttons.
  std::vector<BRect> buttons_;
};

// The program's application object and its one message loop, which serves every window.
// Without a display it says so on standard error and ends the program with status 1.
class BApplication {
 public:
  explicit BApplication(const char *signature);
  virtual ~BApplication();
  BApplication(const BApplication &) = delete;
  BApplication &operator=(const BApplication &) = delete;

  const char *Signature() const { return signature_.c_str(); }
  // Serves the windows and the posted messages until a B_QUIT_REQUESTED is granted by
  // QuitRequested.
  thread_id Run();
  status_t PostMessage(uint32 what);
  virtual bool QuitRequested();

 private:
  friend class BWindow;
  friend class BAlert;

  std::string signature_;
  std::unique_ptr<x_connection> x_;
  std::deque<uint32> messages_;
};

extern BApplication *be_app;
