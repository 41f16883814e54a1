// Test helpers: bar and gap widths of barcodes given as module strings.
#pragma once

#include <string>
#include <vector>

namespace tavu::testing {

// The modules of a hexadecimal dump of an encoder (four modules per digit, 1 a bar, trailing
// zero modules of the last digit dropped), each as '1' or '0'.
inline std::string modules_of_dump(const char *hex) {
  std::string m;
  for (const char *c = hex; *c; c++) {
    if (*c == ' ') continue;
    const int v = *c <= '9' ? *c - '0' : *c - 'A' + 10;
    for (int bit = 3; bit >= 0; bit--) m += (v >> bit) & 1 ? '1' : '0';
  }
  while (!m.empty() && m.back() == '0') m.pop_back();
  return m;
}

// Widths in pixels of the runs of the modules, scale pixels per module, followed by the 0 the
// decoders expect after the last bar.
inline std::vector<int> widths_of_modules(const std::string &modules, int scale) {
  std::vector<int> w;
  for (std::size_t i = 0; i < modules.size(); i++) {
    if (i == 0 || modules[i] != modules[i - 1]) w.push_back(0);
    w.back() += scale;
  }
  w.push_back(0);
  return w;
}

inline std::vector<int> widths_of_dump(const char *hex, int scale) {
  return widths_of_modules(modules_of_dump(hex), scale);
}

}  // namespace tavu::testing
