/*
 * Runs six small pages through a batch with different numbers of jobs and compares what comes out.
 * run() swaps standard error for a temporary file, queues the pages with one step of the batch's
 * own between them, finishes the batch and returns texts, messages and failure flag. The run with
 * one job is the reference that the parallel runs must match.
 */
#include "cli/batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What a run of pages gave: the outputs taken, in order, and all that went to standard error.
struct outcome {
  std::vector<std::string> taken;
  std::string diagnostics;
  bool failed;
};

// A page that writes its number, after a pause that makes the first pages finish last; page
// `unreadable` reports itself and fails, page `crashing` ends its worker.
tavu::page_work page(int i, int unreadable, int crashing) {
  return [=](std::FILE *out) {
    // Page 0 waits 50 ms and page 5 not at all, so output passed on in order of completion would
    // come out reversed.
    usleep((5 - i) * 10000);
    if (i == crashing) std::abort();
    std::fprintf(stderr, "diagnostics of %d\n", i);
    if (i == unreadable) return false;
    std::fprintf(out, "text of %d\n", i);
    return true;
  };
}

outcome run(int jobs, int crashing) {
  outcome o;
  tavu::batch b;
  b.jobs = jobs;
  b.take_page = [&](const std::string &text) { o.taken.push_back(text); };
  std::FILE *capture = std::tmpfile();
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  // The swap is made on the descriptor, not the stream, so it also catches what worker processes
  // write. The flush before it keeps earlier buffered text out of the capture.
  dup2(fileno(capture), STDERR_FILENO);
  for (int i = 0; i < 6; ++i) {
    // Queued after page 2 and before page 3; its message has to appear between theirs.
    if (i == 3)
      tavu::batch_own(&b, [] {
        std::fprintf(stderr, "opening the second file\n");
        return true;
      });
    tavu::batch_page(&b, "page " + std::to_string(i), page(i, 2, crashing));
  }
  tavu::batch_finish(&b);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(capture);
  for (int c; (c = std::getc(capture)) != EOF;) o.diagnostics += static_cast<char>(c);
  std::fclose(capture);
  o.failed = b.failed;
  return o;
}

TEST(Batch, WorkersGiveWhatOneAfterAnotherGives) {
  const outcome serial = run(1, -1);
  const std::vector<std::string> texts = {"text of 0\n", "text of 1\n", "text of 3\n",
                                          "text of 4\n", "text of 5\n"};
  EXPECT_EQ(serial.taken, texts);
  const std::string diagnostics =
      "diagnostics of 0\ndiagnostics of 1\ndiagnostics of 2\nopening the second file\n"
      "diagnostics of 3\ndiagnostics of 4\ndiagnostics of 5\n";
  EXPECT_EQ(serial.diagnostics, diagnostics);
  EXPECT_TRUE(serial.failed);
  for (int jobs : {2, 3, 6}) {
    const outcome parallel = run(jobs, -1);
    EXPECT_EQ(parallel.taken, serial.taken) << jobs;
    EXPECT_EQ(parallel.diagnostics, serial.diagnostics) << jobs;
    EXPECT_TRUE(parallel.failed);
  }
}

TEST(Batch, AWorkerEndingAbnormallyCostsOnlyItsPage) {
  const outcome o = run(3, 4);
  const std::vector<std::string> texts = {"text of 0\n", "text of 1\n", "text of 3\n",
                                          "text of 5\n"};
  EXPECT_EQ(o.taken, texts);
  // Page 4 aborts before printing, so the report of its end takes the place of its diagnostics,
  // and page 5 still follows.
  EXPECT_NE(o.diagnostics.find("diagnostics of 3\n" + std::string(program_invocation_short_name) +
                               ": page 4: the worker ended by signal 6 (Aborted)\n"
                               "diagnostics of 5\n"),
            std::string::npos)
      << o.diagnostics;
  EXPECT_TRUE(o.failed);
}

}  // namespace
