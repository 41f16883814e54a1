/*
 * Spells the characters, words and attached elements of the page model as text for the structured
 * writers. A word is built code by code through text_of, or taken whole from its barcode, and
 * comes back unescaped, so a writer of XML still has to pass it through append_escaped.
 */
#include "output/markup.h"

#include <cstdarg>
#include <cstdio>

#include "engine/job.h"
#include "output/decode.h"

namespace tavu {

namespace {

constexpr char REPLACEMENT_CHARACTER[] = "\xEF\xBF\xBD";

bool xml_can_carry(code_t code) {
  if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
  return !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
}

}  // namespace

void append_escaped(std::string &out, std::string_view text) {
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += ch;
    }
  }
}

std::string text_of(code_t code) {
  if (code == 0) return "";
  // Tab, line feed and carriage return are legal in XML but lie below 0x20, so they are replaced
  // too: a recognised character cannot break a row of the TSV output.
  if (code < 0x20 || !xml_can_carry(code)) return REPLACEMENT_CHARACTER;
  return decode(code, FORMAT_UTF8);
}

std::string word_text(const page_line &line, const page_word &word) {
  const page_item &first = line.items[word.first];
  if (first.is_barcode) return first.barcode.data;
  std::string text;
  // The range may hold spaces of zero or negative width, which do not end a word and add no text.
  for (std::size_t i = word.first; i <= word.last; i++)
    if (line.items[i].kind == item_kind::character) text += text_of(line.items[i].code);
  return text;
}

std::string escaped_element(const page_item &it) {
  const page_barcode &b = it.barcode;
  if (!it.is_barcode || b.code_size == 0) return it.element;
  std::string out = it.element.substr(0, b.code_at);
  append_escaped(out, std::string_view(it.element).substr(b.code_at, b.code_size));
  out += it.element.substr(b.code_at + b.code_size);
  return out;
}

std::string format(const char *fmt, ...) {
  char buf[256];
  va_list args;
  va_start(args, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  if (n < 0) return "";
  if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, n);
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  // The first call used up args, so the list is started again. The extra byte of big takes the
  // terminating null, which resize then drops.
  va_start(args, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, args);
  va_end(args);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

}  // namespace tavu
