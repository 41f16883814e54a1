// Fuzz target: a PNM stream through readpgm, then the whole recognition of the page.
//
// The first two bytes choose the settings, so that the optional stages and every output
// encoding are reached too; the rest is the PNM stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/job.h"
#include "engine/pgm2asc.h"
#include "fuzz/quiet.h"
#include "imageio/pnm.h"
#include "output/lines.h"

namespace {

// Larger pages are read but not recognised, to keep the executions fast.
constexpr long long MAX_RECOGNISED_PIXELS = 1600 * 1600;

// The mode bits a setting byte may switch on: no database (it needs a directory) and no
// teaching (it reads the console).
constexpr int FUZZED_MODES = tavu::MODE_ZONING | tavu::MODE_NO_COMPARE | tavu::MODE_NO_DIVIDE |
                             tavu::MODE_NO_CONTEXT | tavu::MODE_CLUSTER;
// The diagnostics a setting byte may switch on: everything but the debug images, which would
// be written into the working directory.
constexpr int FUZZED_VERBOSE[] = {tavu::VERBOSE_DETAIL, tavu::VERBOSE_SHAPES,
                                  tavu::VERBOSE_RECOGNITION, tavu::VERBOSE_LINES};
constexpr int SETTINGS_BYTES = 2;

void apply_settings(tavu::job_t &job, const uint8_t *s) {
  job.cfg.mode = s[0] & FUZZED_MODES;
  job.cfg.output_format = (s[1] & 7) % 7;
  job.cfg.digits_only = (s[1] >> 3) & 1;
  job.cfg.verbose = 0;
  for (int i = 0; i < 4; i++)
    if (s[1] & (0x10 << i)) job.cfg.verbose |= FUZZED_VERBOSE[i];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  silence_engine_diagnostics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < SETTINGS_BYTES) return 0;
  const uint8_t *pnm = data + SETTINGS_BYTES;
  const size_t pnm_size = size - SETTINGS_BYTES;
  // fmemopen refuses an empty buffer; an empty file is a stream that ends at once.
  std::FILE *f = pnm_size ? fmemopen(const_cast<uint8_t *>(pnm), pnm_size, "rb") : std::tmpfile();
  if (!f) return 0;
  tavu::job_t job;
  tavu::JOB = &job;
  tavu::job_init(&job);
  apply_settings(job, data);
  try {
    tavu::readpgm_file(f, &job.src.image, job.cfg.verbose);
    if (static_cast<long long>(job.src.image.x) * job.src.image.y <= MAX_RECOGNISED_PIXELS)
      tavu::pgm2asc(&job);
  } catch (const tavu::fatal_error &) {
  }
  std::fclose(f);
  tavu::free_textlines();
  tavu::job_free(&job);
  return 0;
}
