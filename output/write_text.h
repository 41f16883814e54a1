// The text of the page in one of the seven encodings: one string per output line.
#pragma once

#include <string>
#include <vector>

#include "output/page.h"

namespace tavu {

// Each string is one output line without its line end; blank lines after it are its trailing
// "\n"s. A page always gives at least one string.
std::vector<std::string> write_text(const page_model &page, int format);

}  // namespace tavu
