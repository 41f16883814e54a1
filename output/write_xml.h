// The page as the XML elements of the line store: page, block, line, space and box elements,
// one string per line element.
#pragma once

#include <string>
#include <vector>

#include "output/page.h"

namespace tavu {

// The first string also opens the page and the block, the last one closes them; a page
// without boxes gives one string with only these.
std::vector<std::string> write_xml(const page_model &page, int format);

}  // namespace tavu
