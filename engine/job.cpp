#include "engine/job.h"

#include <cstdlib>
#include <cstring>

#include "output/page.h"

namespace tavu {

job_t *JOB = nullptr;

void job_init(job_t *job) {
  job->src.name = "-";
  job->src.image = pix{nullptr, 0, 0, 1};
  job->src.xres = job->src.yres = 0;
  job->tmp.ppo = pix{nullptr, 0, 0, 1};
  job->tmp.filter = 0;
  job->tmp.ink[0] = job->tmp.ink[1] = nullptr;
  job->tmp.cascade_runs = 0;
  list_init(&job->res.patterns);
  list_init(&job->res.boxes);
  list_init(&job->res.textlines);
  job->res.textline_read = textline_cursor{0, nullptr};
  job->res.page = nullptr;
  job->res.frame = page_frame{0, 1, 0, 0};
  // The line table and the sums are written by the stages before they are read; clearing them
  // keeps a job that stops early (an empty page) free of stale values.
  std::memset(&job->res.lines, 0, sizeof job->res.lines);
  job->res.mX = 5;
  job->res.mY = 8;
  job->res.sumX = job->res.sumY = job->res.numC = 0;
  job->cfg.cs = 0;
  job->cfg.space_width = 0;
  job->cfg.mode = 0;
  job->cfg.dust_size = -1;
  job->cfg.digits_only = 0;
  job->cfg.verbose = 0;
  job->cfg.output_format = FORMAT_ISO8859_1;
  job->cfg.list_chars = "_";
  job->cfg.db_path = nullptr;
  job->cfg.char_filter = nullptr;
  job->cfg.turn = -1;
}

void job_free(job_t *job) {
  std::free(job->src.image.p);
  job->src.image.p = nullptr;
  std::free(job->tmp.ppo.p);
  job->tmp.ppo.p = nullptr;
  list_and_data_free(&job->res.boxes, free_box);
  delete job->res.page;
  job->res.page = nullptr;
}

}  // namespace tavu
