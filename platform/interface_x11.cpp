// The display side of the interface stand-in: windows, alerts and the application, drawn through
// Xlib. One thread and one event loop serve every window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/interface.h"

// Set by the BApplication constructor once the display is open and cleared by its destructor.
// BWindow::Show and BAlert::Go test it to learn whether there is a display to show anything on.
BApplication *be_app = nullptr;

namespace {

// Functions of the window-manager hints that older and current window managers both read.
constexpr long MWM_HINTS_FUNCTIONS = 1;
// These bits are combined in set_size_hints to list the functions a window offers.
constexpr long MWM_FUNC_RESIZE = 2;
constexpr long MWM_FUNC_MOVE = 4;
constexpr long MWM_FUNC_MINIMIZE = 8;
constexpr long MWM_FUNC_MAXIMIZE = 16;
constexpr long MWM_FUNC_CLOSE = 32;

constexpr rgb_color BLACK = {0, 0, 0, 255};
constexpr rgb_color BUTTON_EDGE = {96, 96, 96, 255};
constexpr rgb_color BUTTON_FACE = {240, 240, 240, 255};

// Rounds to the nearest pixel. Sizes go through it as Width() and then gain 1, because BRect edges
// are inclusive: 0 to 239 has Width() 239 and covers 240 pixels.
int pixels(float coordinate) {
  return static_cast<int>(std::lround(coordinate));
}

}  // namespace

// The header declares this type by name, so it stands outside the unnamed namespaces. It holds the
// one display connection and the caches and window list that all drawing and event handling share.
struct x_connection {
  Display *display;
  GC gc;
  Atom wm_protocols, wm_delete_window, net_wm_name, utf8_string, motif_wm_hints;
  std::map<std::string, XFontStruct *> fonts;
  std::map<uint32, unsigned long> colors;
  // The shown windows, which the connection's owner deletes when it ends.
  std::vector<BWindow *> windows;

  // The one graphics context is made for the root window and serves every window, which works
  // because create_window copies its depth from the parent. Passing False to XInternAtom creates
  // an atom that does not exist yet.
  explicit x_connection(Display *d)
      : display(d),
        gc(XCreateGC(d, DefaultRootWindow(d), 0, nullptr)),
        wm_protocols(XInternAtom(d, "WM_PROTOCOLS", False)),
        wm_delete_window(XInternAtom(d, "WM_DELETE_WINDOW", False)),
        net_wm_name(XInternAtom(d, "_NET_WM_NAME", False)),
        utf8_string(XInternAtom(d, "UTF8_STRING", False)),
        motif_wm_hints(XInternAtom(d, "_MOTIF_WM_HINTS", False)) {}

  ~x_connection() {
    while (!windows.empty()) delete windows.back();
    for (auto &[name, font] : fonts)
      if (font) XFreeFont(display, font);
    XFreeGC(display, gc);
    XCloseDisplay(display);
  }

  // Returns the pixel value for a colour, asking the server only the first time. Alpha is not part
  // of the key, so colours that differ only in alpha share one entry.
  unsigned long pixel(rgb_color c) {
    const uint32 key = static_cast<uint32>(c.red) << 16 | c.green << 8 | c.blue;
    auto found = colors.find(key);
    if (found != colors.end()) return found->second;
    XColor xc{};
    // Xlib takes 16 bits per channel; multiplying by 257 maps 0 to 0 and 255 to 65535, the full
    // range.
    xc.red = static_cast<unsigned short>(c.red * 257);
    xc.green = static_cast<unsigned short>(c.green * 257);
    xc.blue = static_cast<unsigned short>(c.blue * 257);
    const int screen = DefaultScreen(display);
    // If the colour map cannot supply the colour, it becomes black or white by the sum of its
    // channels, split near the middle of 0 to 765. BUTTON_EDGE sums to 288 and turns black,
    // BUTTON_FACE sums to 720 and turns white.
    const unsigned long p = XAllocColor(display, DefaultColormap(display, screen), &xc)
                                ? xc.pixel
                                : (c.red + c.green + c.blue < 384 ? BlackPixel(display, screen)
                                                                  : WhitePixel(display, screen));
    colors.emplace(key, p);
    return p;
  }

  // The X font that draws f, loaded once. The view frames were laid out with f's metrics, so a
  // server whose font of that name measures otherwise (or lacks it) is reported.
  XFontStruct *font(const BFont &f) {
    auto found = fonts.find(f.XFontName());
    if (found != fonts.end()) return found->second;
    XFontStruct *x = XLoadQueryFont(display, f.XFontName());
    if (!x) {
      std::fprintf(stderr, "%s: the X server has no font \"%s\"; drawing with \"fixed\"\n",
                   program_invocation_short_name, f.XFontName());
      x = XLoadQueryFont(display, "fixed");
    } else {
      font_height h;
      f.GetHeight(&h);
      // Every cell of these fonts is as wide as this one.
      const float advance = f.StringWidth("M");
      if (x->ascent != pixels(h.ascent) || x->descent != pixels(h.descent) ||
          x->min_bounds.width != pixels(advance) || x->max_bounds.width != pixels(advance))
        std::fprintf(stderr, "%s: the font \"%s\" of this X server measures differently\n",
                     program_invocation_short_name, f.XFontName());
    }
    // The result is stored under the requested name even when it is the fallback or null, so a
    // missing font is looked up and reported once. Callers must handle null.
    fonts.emplace(f.XFontName(), x);
    return x;
  }

  // Null means the event is for a window that is not, or no longer, in the list, as with events
  // still queued when a window was destroyed.
  BWindow *find(Window w) const {
    for (BWindow *window : windows)
      if (window->x_window_ == w) return window;
    return nullptr;
  }

  // The event type is tested first because the client message fields are only meaningful for that
  // member of the XEvent union.
  bool is_close_request(const XEvent &e) const {
    return e.type == ClientMessage && e.xclient.message_type == wm_protocols &&
           static_cast<Atom>(e.xclient.data.l[0]) == wm_delete_window;
  }

  // Handles one event for a listed window and may delete that window, so a caller must not use the
  // window afterwards unless it has kept close requests away from here.
  void dispatch(const XEvent &e) {
    BWindow *window = find(e.xany.window);
    if (!window) return;
    // A count above 0 announces more expose events to follow. Waiting for the last one redraws the
    // whole window once for the series.
    if (e.type == Expose && e.xexpose.count == 0)
      window->draw();
    else if (is_close_request(e) && window->QuitRequested())
      delete window;
  }
};

namespace {

class x_painter final : public view_painter {
 public:
  x_painter(x_connection &x, Window window) : x_(x), window_(window) {}

  // Replaces the clip in the shared graphics context, where it stays until the next call or until
  // BWindow::draw removes it.
  void clip_to(BRect area) override {
    XRectangle r = {static_cast<short>(pixels(area.left)), static_cast<short>(pixels(area.top)),
                    static_cast<unsigned short>(pixels(area.Width()) + 1),
                    static_cast<unsigned short>(pixels(area.Height()) + 1)};
    XSetClipRectangles(x_.display, x_.gc, 0, 0, &r, 1, Unsorted);
  }

  void fill_rect(BRect area, rgb_color color) override {
    XSetForeground(x_.display, x_.gc, x_.pixel(color));
    XFillRectangle(x_.display, window_, x_.gc, pixels(area.left), pixels(area.top),
                   static_cast<unsigned>(pixels(area.Width()) + 1),
                   static_cast<unsigned>(pixels(area.Height()) + 1));
  }

  void draw_string(const char *text, BPoint start, const BFont &font) override {
    XFontStruct *f = x_.font(font);
    if (!f) return;
    XSetFont(x_.display, x_.gc, f->fid);
    XSetForeground(x_.display, x_.gc, x_.pixel(BLACK));
    XDrawString(x_.display, window_, x_.gc, pixels(start.x), pixels(start.y), text,
                static_cast<int>(std::strlen(text)));
  }

 private:
  x_connection &x_;
  Window window_;
};

// Tells the window manager the position, size and permitted functions. ResizeTo calls it again,
// since the fixed size of a B_NOT_RESIZABLE window is part of these hints.
void set_size_hints(x_connection &x, Window w, BRect frame, uint32 flags) {
  XSizeHints *hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = PPosition | PSize;
  hints->x = pixels(frame.left);
  hints->y = pixels(frame.top);
  hints->width = pixels(frame.Width()) + 1;
  hints->height = pixels(frame.Height()) + 1;
  if (flags & B_NOT_RESIZABLE) {
    hints->flags |= PMinSize | PMaxSize;
    // Equal minimum and maximum sizes are how a window asks the window manager to keep its size
    // fixed.
    hints->min_width = hints->max_width = hints->width;
    hints->min_height = hints->max_height = hints->height;
  }
  XSetWMNormalHints(x.display, w, hints);
  XFree(hints);

  // Xlib expects properties of format 32 as an array of long, even where long has 64 bits. The
  // first element says that only the functions field, the second element, is filled in.
  long motif[5] = {MWM_HINTS_FUNCTIONS, MWM_FUNC_MOVE | MWM_FUNC_MINIMIZE | MWM_FUNC_CLOSE, 0, 0,
                   0};
  if (!(flags & B_NOT_RESIZABLE)) motif[1] |= MWM_FUNC_RESIZE;
  if (!(flags & B_NOT_ZOOMABLE)) motif[1] |= MWM_FUNC_MAXIMIZE;
  XChangeProperty(x.display, w, x.motif_wm_hints, x.motif_wm_hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(motif), 5);
}

// Creates the window with its properties but does not map it; Show does that afterwards, so the
// window manager finds the hints in place.
Window create_window(x_connection &x, BRect frame, const char *title, uint32 flags,
                     const char *signature) {
  Display *d = x.display;
  XSetWindowAttributes attributes{};
  // The server paints exposed areas in this colour by itself, before the views are drawn.
  attributes.background_pixel = x.pixel(ui_color(B_PANEL_BACKGROUND_COLOR));
  attributes.event_mask = ExposureMask | ButtonReleaseMask | KeyPressMask;
  const Window w =
      XCreateWindow(d, DefaultRootWindow(d), pixels(frame.left), pixels(frame.top),
                    static_cast<unsigned>(pixels(frame.Width()) + 1),
                    static_cast<unsigned>(pixels(frame.Height()) + 1), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  XStoreName(d, w, title);
  // XStoreName sets the traditional title property; this one carries the same bytes marked as
  // UTF-8.
  XChangeProperty(d, w, x.net_wm_name, x.utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(title),
                  static_cast<int>(std::strlen(title)));
  // The class names the application by its signature, so that it can be told from others.
  std::string name = program_invocation_short_name, app_class = signature;
  XClassHint class_hint = {name.data(), app_class.data()};
  XSetClassHint(d, w, &class_hint);
  set_size_hints(x, w, frame, flags);
  // With this protocol set, closing the window arrives as a client message that is_close_request
  // recognises, so QuitRequested can be asked first.
  Atom protocols[] = {x.wm_delete_window};
  XSetWMProtocols(d, w, protocols, 1);
  return w;
}

}  // namespace

BWindow::BWindow(BRect frame, const char *title, window_type type, uint32 flags,
                 uint32 /*workspace*/)
    : frame_(frame), title_(title ? title : ""), type_(type), flags_(flags) {}

// A window that was never shown has no X window and no list entry, so there is nothing to undo.
// Otherwise it leaves the list before its X window is destroyed.
BWindow::~BWindow() {
  if (!x_) return;
  auto &windows = x_->windows;
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  XDestroyWindow(x_->display, x_window_);
  XFlush(x_->display);
}

void BWindow::AddChild(BView *view) {
  views_.push_back(std::unique_ptr<BView>(view));
  view->attach_tree(this);
}

BView *BWindow::ChildAt(int32 index) const {
  if (index < 0 || index >= CountChildren()) return nullptr;
  return views_[static_cast<size_t>(index)].get();
}

void BWindow::ResizeTo(float width, float height) {
  frame_.right = frame_.left + width;
  frame_.bottom = frame_.top + height;
  if (!x_) return;
  // The hints are renewed before the resize, because the old minimum and maximum would hold a
  // fixed-size window at its former size.
  set_size_hints(*x_, x_window_, frame_, flags_);
  XResizeWindow(x_->display, x_window_, static_cast<unsigned>(pixels(width) + 1),
                static_cast<unsigned>(pixels(height) + 1));
}

// The first call creates the X window and enters it in the list, which hands ownership to the
// connection. Later calls only map and raise the existing window.
void BWindow::Show() {
  if (!x_) {
    if (!be_app) {
      std::fprintf(stderr, "%s: the window \"%s\" has no application to be shown in\n",
                   program_invocation_short_name, Title());
      return;
    }
    x_ = be_app->x_.get();
    x_window_ = create_window(*x_, frame_, Title(), flags_, be_app->Signature());
    x_->windows.push_back(this);
  }
  XMapRaised(x_->display, x_window_);
  XFlush(x_->display);
}

bool BWindow::QuitRequested() {
  return true;
}

void BWindow::draw() {
  x_painter painter(*x_, x_window_);
  for (auto &view : views_) view->draw_tree(painter, BPoint(0, 0), Bounds());
  // The graphics context is shared, so the clip left by the last view must not carry over into
  // other drawing.
  XSetClipMask(x_->display, x_->gc, None);
  XFlush(x_->display);
}

namespace {

constexpr float ALERT_MARGIN = 10;
constexpr float ALERT_BUTTON_GAP = 8;
constexpr float ALERT_BUTTON_MIN_WIDTH = 60;
constexpr float ALERT_BUTTON_PADDING = 10;
// Where alerts appear: they are laid out before any display is asked for its size.
constexpr float ALERT_LEFT = 100, ALERT_TOP = 100;

float text_height(const BFont &font) {
  font_height h;
  font.GetHeight(&h);
  return h.ascent + h.descent;
}

}  // namespace

// Measures the text and buttons, sizes the window to fit, then builds the view tree. The window
// starts with an empty extent because its size depends on the title-independent contents measured
// here.
BAlert::BAlert(const char *title, const char *text, const char *button0, const char *button1,
               const char *button2, button_width /*width*/, alert_type /*type*/)
    : BWindow(BRect(ALERT_LEFT, ALERT_TOP, ALERT_LEFT, ALERT_TOP), title, B_MODAL_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
      text_(text ? text : "") {
  const BFont &font = *be_plain_font;
  const float line = text_height(font);
  std::vector<const char *> labels;
  // Null labels are skipped, so button indices count only the labels given.
  for (const char *label : {button0, button1, button2})
    if (label) labels.push_back(label);

  std::vector<float> widths;
  float buttons_width = 0;
  for (const char *label : labels) {
    widths.push_back(
        std::max(ALERT_BUTTON_MIN_WIDTH, font.StringWidth(label) + 2 * ALERT_BUTTON_PADDING));
    buttons_width += widths.back() + (widths.size() > 1 ? ALERT_BUTTON_GAP : 0);
  }
  // The wider of the text and the button row sets the width; the 1 comes off for inclusive edges.
  // Text 200 wide above one 60 wide button gives 219, which covers 220 pixels.
  const float width =
      std::max(font.StringWidth(text_.c_str()), buttons_width) + 2 * ALERT_MARGIN - 1;
  const float button_height = line + ALERT_BUTTON_PADDING;
  const float button_top = ALERT_MARGIN + line + 2 * ALERT_MARGIN;
  const float height = button_top + button_height + ALERT_MARGIN;
  ResizeTo(width, height);

  auto *panel = new BView(Bounds(), "alert", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  AddChild(panel);
  panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
  panel->AddChild(
      new BStringView(BRect(ALERT_MARGIN, ALERT_MARGIN,
                            ALERT_MARGIN + font.StringWidth(text_.c_str()), ALERT_MARGIN + line),
                      "text", text_.c_str(), B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW));

  // Buttons stand in a row at the right, the last (default) one rightmost.
  float right = width - ALERT_MARGIN;
  // Works leftwards from the right margin. With width 219 and two 60 wide buttons, the last spans
  // 149 to 209 and the one before it 81 to 141.
  for (size_t i = labels.size(); i-- > 0;) {
    const BRect frame(right - widths[i], button_top, right, button_top + button_height);
    right -= widths[i] + ALERT_BUTTON_GAP;
    auto *edge = new BView(frame, labels[i], B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
    panel->AddChild(edge);
    edge->SetViewColor(BUTTON_EDGE);
    // The face is inset by one pixel on each side, so the edge view behind it shows as a thin
    // border.
    auto *face = new BView(BRect(1, 1, frame.Width() - 1, frame.Height() - 1), "face",
                           B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    edge->AddChild(face);
    face->SetViewColor(BUTTON_FACE);
    const float label_left = (face->Bounds().Width() - font.StringWidth(labels[i])) / 2;
    const float label_top = (face->Bounds().Height() - line) / 2;
    face->AddChild(new BStringView(
        BRect(std::floor(label_left), std::floor(label_top),
              std::floor(label_left) + font.StringWidth(labels[i]), std::floor(label_top) + line),
        "label", labels[i], B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW));
    // The loop runs from last to first, so inserting at the front restores label order, and the
    // index Go finds is the button's index. The panel starts at (0, 0), so these frames are also
    // window coordinates.
    buttons_.insert(buttons_.begin(), frame);
  }
}

// Runs its own event loop until a button is chosen. Other windows are still served through
// dispatch, but messages posted to the application wait until control returns to Run.
int32 BAlert::Go() {
  const int32 default_button = static_cast<int32>(buttons_.size()) - 1;
  if (!be_app) {
    std::fprintf(stderr, "%s: %s\n", Title(), text_.c_str());
    delete this;
    return default_button;
  }
  Show();
  x_connection &x = *be_app->x_;
  const Window own = x_window_;
  int32 chosen = -1;
  while (chosen < 0) {
    XEvent e;
    XNextEvent(x.display, &e);
    if (e.xany.window != own) {
      x.dispatch(e);
    } else if (x.is_close_request(e)) {
      chosen = default_button;
    } else if (e.type == KeyPress) {
      const KeySym key = XLookupKeysym(&e.xkey, 0);
      if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape) chosen = default_button;
    } else if (e.type == ButtonRelease) {
      for (size_t i = 0; i < buttons_.size(); i++) {
        const BRect &b = buttons_[i];
        if (e.xbutton.x >= b.left && e.xbutton.x <= b.right && e.xbutton.y >= b.top &&
            e.xbutton.y <= b.bottom)
          chosen = static_cast<int32>(i);
      }
    } else {
      x.dispatch(e);
    }
  }
  // The answer is held in a local variable, since no member may be touched after this.
  delete this;
  return chosen;
}

BApplication::BApplication(const char *signature) : signature_(signature ? signature : "") {
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    const char *name = std::getenv("DISPLAY");
    if (name && *name)
      std::fprintf(stderr, "%s: cannot open the X display \"%s\"\n", program_invocation_short_name,
                   name);
    else
      std::fprintf(stderr, "%s: no X display: DISPLAY is not set\n", program_invocation_short_name);
    std::exit(1);
  }
  // be_app is set only after the connection exists, because Show and Go use its x_ without testing
  // it.
  x_ = std::make_unique<x_connection>(d);
  be_app = this;
}

BApplication::~BApplication() {
  // Closing the connection deletes the windows still shown, while be_app still points to this
  // object.
  x_.reset();
  if (be_app == this) be_app = nullptr;
}

thread_id BApplication::Run() {
  for (;;) {
    // Posted messages are drained before each wait, so one posted while an event is handled is
    // seen before the next XNextEvent blocks. A refused quit request is dropped and the loop goes
    // on; other message codes are discarded.
    while (!messages_.empty()) {
      const uint32 what = messages_.front();
      messages_.pop_front();
      if (what == B_QUIT_REQUESTED && QuitRequested()) return static_cast<thread_id>(gettid());
    }
    XEvent e;
    XNextEvent(x_->display, &e);
    x_->dispatch(e);
  }
}

status_t BApplication::PostMessage(uint32 what) {
  messages_.push_back(what);
  return B_OK;
}

bool BApplication::QuitRequested() {
  return true;
}
