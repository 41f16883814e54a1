// Fuzz target: a Kit bitmap stream through Identify and Translate, as a host hands it over.
#include <cstddef>
#include <cstdint>

#include "fuzz/quiet.h"
#include "translator/TAVUTranslator.h"

namespace {

// Larger pages are read but not recognised, to keep the executions fast.
constexpr long long MAX_RECOGNISED_PIXELS = 1600 * 1600;

void load(BMallocIO &stream, const uint8_t *data, size_t size) {
  stream.Write(data, size);
  stream.Seek(0, SEEK_SET);
}

// Whether the stream makes a picture small enough to recognise, or one that is refused.
bool worth_translating(const uint8_t *data, size_t size) {
  BMallocIO source;
  load(source, data, size);
  tavu::job_t job;
  tavu::JOB = &job;
  tavu::job_init(&job);
  const bool refused = read_picture(&job, &source) != 0;
  const long long pixels = static_cast<long long>(job.src.image.x) * job.src.image.y;
  tavu::job_free(&job);
  return refused || pixels <= MAX_RECOGNISED_PIXELS;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  silence_engine_diagnostics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  BMallocIO source;
  load(source, data, size);
  translator_info info{};
  if (Identify(&source, nullptr, nullptr, &info, 0) != B_OK) return 0;
  if (!worth_translating(data, size)) return 0;
  source.Seek(0, SEEK_SET);
  BMallocIO destination;
  Translate(&source, &info, nullptr, 0, &destination);
  return 0;
}
