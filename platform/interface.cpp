// The display-free part of the interface stand-in: rectangles, fonts, colours and views.
#include "platform/interface.h"

#include <algorithm>
#include <cstring>

namespace {

// The cell fonts of the X core font set. Their metrics, as the X server reports them for these
// names (XLoadQueryFont): ascent 11 and descent 2 pixels, and min_bounds.width = max_bounds.width
// over all 256 cells (7 for the bold font, 6 for the plain one). The plain font is the narrow cell
// so that the copyright line fits the 240-pixel view.
constexpr BFont plain_font("-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1", 11, 2,
                           6);
constexpr BFont bold_font("-misc-fixed-bold-r-normal--13-120-75-75-c-70-iso8859-1", 11, 2, 7);

}  // namespace

const BFont *be_plain_font = &plain_font;
const BFont *be_bold_font = &bold_font;

BRect BRect::operator&(const BRect &other) const {
  return BRect(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom));
}

rgb_color ui_color(color_which /*which*/) {
  // The panel background is the only colour the stand-in knows.
  return {216, 216, 216, 255};
}

BFont::BFont() : BFont(*be_plain_font) {}

void BFont::GetHeight(font_height *height) const {
  *height = {ascent_, descent_, 0};
}

bool BFont::operator==(const BFont &other) const {
  return std::strcmp(x_font_name_, other.x_font_name_) == 0 && ascent_ == other.ascent_ &&
         descent_ == other.descent_ && advance_ == other.advance_;
}

float BFont::StringWidth(const char *string) const {
  return advance_ * static_cast<float>(std::strlen(string));
}

BView::BView(BRect frame, const char *name, uint32 resizing_mode, uint32 flags)
    : frame_(frame), name_(name ? name : ""), resizing_mode_(resizing_mode), flags_(flags) {}

BView::~BView() = default;

void BView::AddChild(BView *child) {
  children_.push_back(std::unique_ptr<BView>(child));
  child->parent_ = this;
  if (window_) child->attach_tree(window_);
}

void BView::attach_tree(BWindow *window) {
  window_ = window;
  AttachedToWindow();
  for (auto &child : children_) child->attach_tree(window);
}

BView *BView::ChildAt(int32 index) const {
  if (index < 0 || index >= CountChildren()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

void BView::SetFont(const BFont *font, uint32 mask) {
  // The stand-in's fonts differ only as a whole: any part of the mask takes the whole font.
  if (mask & B_FONT_ALL) font_ = *font;
}

void BView::AttachedToWindow() {}

void BView::Draw(BRect /*update_rect*/) {}

void BView::DrawString(const char *string, BPoint where) {
  if (painter_)
    painter_->draw_string(string, BPoint(origin_.x + where.x, origin_.y + where.y), font_);
}

void BView::draw_tree(view_painter &painter, BPoint parent_origin, BRect clip) {
  const BPoint origin(parent_origin.x + frame_.left, parent_origin.y + frame_.top);
  const BRect area(origin.x, origin.y, origin.x + frame_.Width(), origin.y + frame_.Height());
  const BRect visible = area & clip;
  if (!visible.IsValid()) return;
  painter.clip_to(visible);
  painter.fill_rect(area, view_color_);
  if (flags_ & B_WILL_DRAW) {
    painter_ = &painter;
    origin_ = origin;
    Draw(Bounds());
    painter_ = nullptr;
  }
  for (auto &child : children_) child->draw_tree(painter, origin, visible);
}

BStringView::BStringView(BRect frame, const char *name, const char *text, uint32 resizing_mode,
                         uint32 flags)
    : BView(frame, name, resizing_mode, flags), text_(text ? text : "") {}

void BStringView::AttachedToWindow() {
  if (Parent()) SetViewColor(Parent()->ViewColor());
}

void BStringView::Draw(BRect /*update_rect*/) {
  BFont font;
  GetFont(&font);
  font_height height;
  font.GetHeight(&height);
  DrawString(Text(), BPoint(0, height.ascent));
}
