// The pages of a run, recognised one after another in this process or several at once in worker
// processes: the engine keeps one job per process, and a worker of its own keeps every page
// apart (a page that ends its worker abnormally costs only that page). Whatever the number of
// workers, the outputs of the pages are taken in input order, byte for byte as one after
// another, and the diagnostics of each page and file come in the same order.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

namespace tavu {

// Writes the output of a page to out and its diagnostics to standard error; false when the page
// could not be read.
using page_work = std::function<bool(std::FILE *out)>;
// Work of the program itself, such as opening a file: diagnostics on standard error; false when
// it failed.
using own_work = std::function<bool()>;

// A piece of work not yet written out.
struct batch_slot {
  pid_t pid = -1;  // its worker while it runs
  std::FILE *text = nullptr;
  std::FILE *diagnostics = nullptr;
  std::string label;  // names the page in a message about its worker
  bool page = false;
  bool done = false;
  bool ok = false;
  std::string text_bytes, diagnostics_bytes;
};

struct batch {
  int jobs = 1;  // pages at once; 1: in this process
  // Receives the output of every page read, in input order.
  std::function<void(const std::string &)> take_page;
  bool failed = false;  // some page or file could not be read
  int running = 0;
  std::deque<batch_slot> pending;
};

// The largest number of pages at once.
constexpr int MAX_JOBS = 256;

// Recognises a page: at once when b->jobs is 1, else in a worker process.
void batch_page(batch *b, const std::string &label, const page_work &work);
// Does work of the program at once; its diagnostics keep their place among the pages'.
void batch_own(batch *b, const own_work &work);
// Waits for every worker and writes what is left.
void batch_finish(batch *b);

}  // namespace tavu
