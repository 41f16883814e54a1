/*
 * Writes the page as nested XML elements, cut into one string per entry of the line table. Each
 * character becomes a box element with its candidates, followed by the element attached to it, if
 * there is one. Line breaks leave no trace, and entries without words are written too.
 */
#include "output/write_xml.h"

#include "output/decode.h"
#include "output/lines.h"
#include "output/markup.h"

namespace tavu {

namespace {

std::string space_element(const page_item &it) {
  return format(" <space x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\" />\n", it.x0, it.y0,
                it.x1 - it.x0 + 1, it.y1 - it.y0 + 1);
}

void append_box(std::string &line, const page_item &it, int fmt) {
  line += format(" <box x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\" value=\"", it.x0, it.y0,
                 it.x1 - it.x0 + 1, it.y1 - it.y0 + 1);
  append_to_line(line, decode(it.code, fmt));
  // Each attribute added here first closes the quote of the one before and leaves its own open;
  // the end of the function closes the last one.
  if (it.num_ac > 0) {
    line += format("\" numac=\"%d\" weights=\"", it.num_ac);
    for (int i = 0; i < it.num_ac; i++) line += format(i ? ",%d" : "%d", it.wac[i]);
    if (it.num_ac > 1) {
      line += "\" achars=\"";
      // The list starts at the second candidate, while weights starts at the first: three
      // candidates give three weights but two entries in achars.
      for (int i = 1; i < it.num_ac; i++) {
        if (i > 1) line += ",";
        line += decode(it.tac[i], fmt);
      }
    }
  }
  line += "\" />\n";
}

}  // namespace

std::vector<std::string> write_xml(const page_model &page, int fmt) {
  std::vector<std::string> out;
  std::string line;
  line.reserve(1024);
  line += format("<page x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\">\n", 0, 0, 0, 0);
  line += format("<block x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\">\n", 0, 0, 0, 0);
  for (std::size_t n = 0; n < page.lines.size(); n++) {
    const page_line &l = page.lines[n];
    // A line is closed only when the next one begins. The last line therefore stays in the buffer
    // and shares its string with the end of the block and the page.
    if (n > 0) {
      append_to_line(line, "</line>\n");
      out.push_back(std::move(line));
      line.clear();
    }
    line += format("<line x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\" value=\"%d\">\n", l.x0, l.m1,
                   l.x1 - l.x0 + 1, l.m4 - l.m1, l.number);
    bool started = false;  // the first box of a line is preceded by a space element
    for (const page_item &it : l.items) {
      if (it.kind == item_kind::space) line += space_element(it);
      if (it.kind != item_kind::character) continue;
      if (!started && page.spaced) line += space_element(it);
      append_box(line, it, fmt);
      if (!it.element.empty()) {
        // The data of a barcode may hold characters such as & or <, so the element cannot be
        // copied as it is.
        append_to_line(line, escaped_element(it).c_str());
        append_to_line(line, "\n");
      }
      started = true;
    }
  }
  // A page without lines has opened no line element, so there is none to close.
  if (!page.lines.empty()) append_to_line(line, "</line>\n");
  line += "</block>\n</page>\n";
  out.push_back(std::move(line));
  return out;
}

}  // namespace tavu
