#include "output/page.h"

#include <algorithm>
#include <cstring>

namespace tavu {

namespace {

// The value of attribute name in element, or empty.
std::string attribute(const std::string &element, const char *name) {
  const std::string key = std::string(" ") + name + "=\"";
  const std::size_t at = element.find(key);
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size(), to = element.find('"', from);
  return to == std::string::npos ? "" : element.substr(from, to - from);
}

void unite(int &x0, int &y0, int &x1, int &y1, int bx0, int by0, int bx1, int by1) {
  if (x1 < x0) {
    x0 = bx0, y0 = by0, x1 = bx1, y1 = by1;
    return;
  }
  x0 = std::min(x0, bx0), y0 = std::min(y0, by0);
  x1 = std::max(x1, bx1), y1 = std::max(y1, by1);
}

void find_words(page_line &l) {
  bool open = false;
  for (std::size_t i = 0; i < l.items.size(); i++) {
    const page_item &it = l.items[i];
    // A space the text does not show does not part words either.
    if (it.kind == item_kind::line_break || (it.kind == item_kind::space && it.spaces > 0)) {
      open = false;
      continue;
    }
    if (it.kind != item_kind::character) continue;
    unite(l.x0_box, l.y0_box, l.x1_box, l.y1_box, it.x0, it.y0, it.x1, it.y1);
    if (!open || it.is_barcode || l.items[l.words.back().last].is_barcode) {
      l.words.push_back(page_word{i, i, it.x0, it.y0, it.x1, it.y1, confidence_of(it)});
      open = true;
      continue;
    }
    page_word &w = l.words.back();
    w.last = i;
    unite(w.x0, w.y0, w.x1, w.y1, it.x0, it.y0, it.x1, it.y1);
    w.confidence = std::min(w.confidence, confidence_of(it));
  }
}

}  // namespace

int confidence_of(const page_item &it) {
  if (it.is_barcode) return it.barcode.check == "failed" ? 0 : 100;
  if (!it.recognised) return 0;
  // A character set without a proposal (by the context correction, say) has no weight of its
  // own: the best proposal of the box stands for it; with none at all it is taken as certain.
  if (it.num_ac <= 0) return 100;
  for (int i = 0; i < it.num_ac && i < NumAlt; i++)
    if (it.tac[i] == it.code) return std::clamp(it.wac[i], 0, 100);
  return std::clamp(it.wac[0], 0, 100);
}

void read_barcode(page_item &it) {
  const std::string &e = it.element;
  if (e.rfind("<barcode ", 0) != 0) return;
  it.is_barcode = true;
  page_barcode &b = it.barcode;
  b.symbology = "unknown";
  b.check = "none";
  const std::string type = attribute(e, "type");
  const std::size_t at = e.find(" code=\"");
  if (type.empty() || at == std::string::npos) return;
  // The data may hold quotes: it ends before the attribute the reader writes after it.
  b.code_at = at + 7;
  std::size_t end = e.rfind(type == "UPC_addon" ? "\" error=\"" : "\" crc=\"");
  if (end == std::string::npos || end < b.code_at) end = b.code_at;
  b.code_size = end - b.code_at;
  const std::string code = e.substr(b.code_at, b.code_size);
  const std::string crc = attribute(e.substr(end), "crc");
  b.data = code;
  b.check = crc == "0" ? "ok" : "failed";
  if (type == "128") {
    b.symbology = "Code 128";
  } else if (type == "UPC") {
    // The reader puts the leading digit of EAN-13 before every code; an EAN-8 has none, and
    // an EAN-13 led by 0 is a UPC-A.
    if (code.size() == 9) {
      b.symbology = "EAN-8";
      b.data = code.substr(1);
    } else if (code.size() == 13 && code[0] == '0') {
      b.symbology = "UPC-A";
      b.data = code.substr(1);
    } else {
      b.symbology = "EAN-13";
    }
  } else if (type == "UPC_addon") {
    b.symbology = code.size() == 2 ? "EAN-2" : "EAN-5";
    b.check = "none";
  } else if (type == "39") {
    b.symbology = "Code 39";
    std::size_t from = code.find_first_not_of('*'), to = code.find_last_not_of('*');
    b.data = from == std::string::npos ? "" : code.substr(from, to - from + 1);
    // The check character of Code 39 is optional: a last character that differs from it is
    // data, not a failed check.
    b.check = !b.data.empty() && crc.size() == 1 && b.data.back() == crc[0] ? "ok" : "none";
  } else {
    b.symbology = type;
    b.check = "none";
  }
}

void find_words_and_blocks(page_model &page, bool zoned) {
  for (page_line &l : page.lines) find_words(l);
  for (std::size_t i = 0; i < page.lines.size(); i++) {
    const page_line &l = page.lines[i];
    if (l.words.empty()) continue;
    if (!page.blocks.empty()) {
      page_block &b = page.blocks.back();
      const page_line &last = page.lines[b.end - 1];
      const bool beside = l.x0_box > last.x1_box || l.x1_box < last.x0_box;
      if (!zoned || (l.y0_box >= last.y0_box && !beside)) {
        b.end = i + 1;
        unite(b.x0, b.y0, b.x1, b.y1, l.x0_box, l.y0_box, l.x1_box, l.y1_box);
        continue;
      }
    }
    page.blocks.push_back(page_block{i, i + 1, l.x0_box, l.y0_box, l.x1_box, l.y1_box});
  }
}

}  // namespace tavu
