// The fuzz targets silence the engine's diagnostics: millions of "# no boxes found" lines would
// bury libFuzzer's reports. Only the stream object is replaced; libFuzzer and the sanitizers
// keep writing to descriptor 2.
#pragma once

#include <cstdio>

inline void silence_engine_diagnostics() {
  if (std::FILE *null = std::fopen("/dev/null", "w")) stderr = null;
}
