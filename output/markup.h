// What the writers of markup share: one escaping of text for XML, and the text of a character
// as the structured formats carry it.
#pragma once

#include <string>
#include <string_view>

#include "output/page.h"

namespace tavu {

// The name and version the structured formats give as the system that wrote them.
constexpr char OCR_SYSTEM[] = "tavu 0.0.1";

// Appends text to out with &, <, >, " and ' escaped, so that it may stand in XML content and
// in attribute values.
void append_escaped(std::string &out, std::string_view text);
// The UTF-8 text of a character; codes that XML cannot carry (controls, lone surrogates,
// non-characters) become U+FFFD, so the text also holds no tab or line end.
std::string text_of(code_t code);
// The text of a word, or the data of a barcode.
std::string word_text(const page_line &line, const page_word &word);
// The attached element with its data value escaped.
std::string escaped_element(const page_item &it);
// printf into a string (for numbers; texts go through append_escaped).
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tavu
