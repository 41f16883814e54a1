/*
 * Writes the page as plain text by walking the items of all lines in reading order and appending
 * to one output line. Only a line break item ends that line; the end of a line table entry does
 * not.
 */
#include "output/write_text.h"

#include "output/decode.h"
#include "output/lines.h"

namespace tavu {

std::vector<std::string> write_text(const page_model &page, int format) {
  std::vector<std::string> out;
  std::string line;
  line.reserve(1024);
  // Whether anything has been put on the current output line: the first character of a line
  // is indented.
  bool started = false;
  // The test also protects the cast: a negative count would turn into a huge size.
  auto put_spaces = [&](int n) {
    if (n <= 0) return;
    line.append(static_cast<std::size_t>(n), ' ');
    started = true;
  };
  for (const page_line &l : page.lines)
    for (const page_item &it : l.items) {
      switch (it.kind) {
        case item_kind::line_break:
          for (int i = 0; i < it.blank_lines; i++) append_to_line(line, "\n");
          // The break stands before the next line, so it finishes the text gathered so far. After
          // the move the string has no defined content, hence the clear.
          out.push_back(std::move(line));
          line.clear();
          started = false;
          break;
        case item_kind::space:
          put_spaces(it.spaces);
          break;
        case item_kind::character:
          // The indentation is added only when no space of positive width has opened the line
          // already.
          if (!started && page.spaced) put_spaces(it.spaces);
          append_to_line(line, decode(it.code, format));
          if (!it.element.empty()) {
            append_to_line(line, it.element.c_str());
            append_to_line(line, "\n");
          }
          started = true;
          break;
      }
    }
  // No break follows the last line, so it is still held here.
  out.push_back(std::move(line));
  return out;
}

}  // namespace tavu
