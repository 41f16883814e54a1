// The page model as the C interface gives it: blocks, lines and words in flat arrays with their
// texts, all in one allocation that tavu_free_page releases.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "api/api.h"
#include "output/markup.h"

namespace tavu {

namespace {

constexpr std::size_t NO_TEXT = static_cast<std::size_t>(-1);

// Where a word's texts lie in the page's text bytes (NO_TEXT for none).
struct word_texts {
  std::size_t text, barcode, check;
};

struct flat_page {
  std::vector<tavu_block> blocks;
  std::vector<tavu_line> lines;
  std::vector<tavu_word> words;
  std::vector<word_texts> texts;
  std::string bytes;

  std::size_t add_text(const std::string &s) {
    const std::size_t at = bytes.size();
    bytes += s;
    bytes += '\0';
    return at;
  }
};

tavu_box box_of(int x0, int y0, int x1, int y1) {
  return tavu_box{x0, y0, x1, y1};
}

// The row of a line's base line at its left edge; boxes outside every text line stand on
// their bottom row.
int baseline_of(const page_model &page, const page_line &l) {
  if (l.m3 <= 0 || page.width <= 0) return l.y1_box;
  return l.m3 + l.x0_box * page.dy / page.width;
}

// The lines of each block that hold words, in the order the structured formats write them.
flat_page flatten(const page_model &page) {
  flat_page f;
  for (const page_block &b : page.blocks) {
    tavu_block block{box_of(b.x0, b.y0, b.x1, b.y1), f.lines.size(), 0};
    for (std::size_t i = b.first; i < b.end; i++) {
      const page_line &l = page.lines[i];
      if (l.words.empty()) continue;
      f.lines.push_back(tavu_line{box_of(l.x0_box, l.y0_box, l.x1_box, l.y1_box),
                                  baseline_of(page, l), f.words.size(), l.words.size()});
      for (const page_word &w : l.words) {
        const page_item &first = l.items[w.first];
        word_texts t{f.add_text(word_text(l, w)), NO_TEXT, NO_TEXT};
        if (first.is_barcode) {
          t.barcode = f.add_text(first.barcode.symbology);
          t.check = f.add_text(first.barcode.check);
        }
        f.words.push_back(
            tavu_word{nullptr, box_of(w.x0, w.y0, w.x1, w.y1), w.confidence, nullptr, nullptr});
        f.texts.push_back(t);
      }
    }
    block.line_count = f.lines.size() - block.first_line;
    f.blocks.push_back(block);
  }
  return f;
}

std::size_t aligned(std::size_t n) {
  constexpr std::size_t a = alignof(std::max_align_t);
  return (n + a - 1) / a * a;
}

// Copies items to base + at, where the page's memory holds their array, and moves at past it.
template <class T>
T *place(const std::vector<T> &items, char *base, std::size_t &at) {
  T *to = reinterpret_cast<T *>(base + at);
  if (!items.empty()) std::memcpy(static_cast<void *>(to), items.data(), items.size() * sizeof(T));
  at = aligned(at + items.size() * sizeof(T));
  return to;
}

tavu_page *copy_page(const page_model &page) {
  const flat_page f = flatten(page);
  const std::size_t size = aligned(sizeof(tavu_page)) +
                           aligned(f.blocks.size() * sizeof(tavu_block)) +
                           aligned(f.lines.size() * sizeof(tavu_line)) +
                           aligned(f.words.size() * sizeof(tavu_word)) + f.bytes.size();
  char *base = static_cast<char *>(std::malloc(size));
  if (!base) throw std::bad_alloc();
  auto *p = new (base) tavu_page{page.width,     page.height, f.blocks.size(), nullptr,
                                 f.lines.size(), nullptr,     f.words.size(),  nullptr};
  std::size_t at = aligned(sizeof(tavu_page));
  p->blocks = place(f.blocks, base, at);
  p->lines = place(f.lines, base, at);
  tavu_word *words = place(f.words, base, at);
  char *bytes = base + at;
  if (!f.bytes.empty()) std::memcpy(bytes, f.bytes.data(), f.bytes.size());
  auto text = [&](std::size_t i) { return i == NO_TEXT ? nullptr : bytes + i; };
  for (std::size_t i = 0; i < f.words.size(); i++) {
    words[i].text = text(f.texts[i].text);
    words[i].barcode = text(f.texts[i].barcode);
    words[i].check = text(f.texts[i].check);
  }
  p->words = words;
  return p;
}

}  // namespace

}  // namespace tavu

extern "C" {

int tavu_get_page(tavu_recogniser *r, tavu_page **page) {
  if (page) *page = nullptr;
  if (!r) return TAVU_ERROR_ARGUMENT;
  return tavu::guarded(r, [&]() -> int {
    std::lock_guard<std::mutex> lock(tavu::engine_lock());
    if (int status = tavu::check_page(r, page)) return status;
    *page = tavu::copy_page(*r->page);
    return TAVU_OK;
  });
}

void tavu_free_page(tavu_page *page) {
  std::free(page);
}

}  // extern "C"
