#include "cli/batch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace tavu {

namespace {

// Pages finished ahead of a slow one wait in memory; this many per worker at most.
constexpr std::size_t WINDOW_PER_JOB = 4;

std::string read_back(std::FILE *f) {
  std::string bytes;
  std::rewind(f);
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

void write_bytes(const std::string &bytes, std::FILE *f) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
}

// Writes the finished slots at the front, in order.
void write_ready(batch *b) {
  while (!b->pending.empty() && b->pending.front().done) {
    batch_slot &s = b->pending.front();
    write_bytes(s.diagnostics_bytes, stderr);
    if (!s.ok) b->failed = true;
    if (s.page && s.ok) b->take_page(s.text_bytes);
    b->pending.pop_front();
  }
}

void wait_for_worker(batch *b) {
  int status = 0;
  pid_t pid;
  while ((pid = waitpid(-1, &status, 0)) < 0 && errno == EINTR) {
  }
  for (batch_slot &s : b->pending) {
    // Should the workers' ends be lost (no child left to wait for), their pages count as failed.
    if (s.pid < 0 || (pid >= 0 && s.pid != pid)) continue;
    s.text_bytes = read_back(s.text);
    s.diagnostics_bytes = read_back(s.diagnostics);
    s.ok = pid >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (pid >= 0 && WIFSIGNALED(status))
      s.diagnostics_bytes += std::string(program_invocation_short_name) + ": " + s.label +
                             ": the worker ended by signal " + std::to_string(WTERMSIG(status)) +
                             " (" + strsignal(WTERMSIG(status)) + ")\n";
    s.pid = -1;
    s.done = true;
    --b->running;
    if (pid >= 0) break;
  }
  write_ready(b);
}

void wait_for_all(batch *b) {
  while (b->running > 0) wait_for_worker(b);
}

// Runs the page here, as with one job at a time.
void page_here(batch *b, const page_work &work) {
  char *text = nullptr;
  std::size_t size = 0;
  std::FILE *f = open_memstream(&text, &size);
  const bool ok = f && work(f);
  if (f) std::fclose(f);
  if (ok)
    b->take_page(std::string(text, size));
  else
    b->failed = true;
  std::free(text);
}

// Starts a worker for the page; false when none can be started.
bool start_worker(batch *b, const std::string &label, const page_work &work) {
  batch_slot s;
  s.label = label;
  s.page = true;
  s.text = std::tmpfile();
  s.diagnostics = std::tmpfile();
  if (!s.text || !s.diagnostics) {
    if (s.text) std::fclose(s.text);
    if (s.diagnostics) std::fclose(s.diagnostics);
    return false;
  }
  // Workers are waited for: were SIGCHLD ignored by whoever started the program, they would
  // be reaped unseen.
  std::signal(SIGCHLD, SIG_DFL);
  // Nothing buffered may be written twice, by the worker too.
  std::fflush(nullptr);
  s.pid = fork();
  if (s.pid < 0) {
    std::fclose(s.text);
    std::fclose(s.diagnostics);
    return false;
  }
  if (s.pid == 0) {
    dup2(fileno(s.diagnostics), STDERR_FILENO);
    const bool ok = work(s.text);
    std::fflush(nullptr);
    // No exit handlers: they belong to the program, not to its worker.
    _exit(ok ? 0 : 1);
  }
  ++b->running;
  b->pending.push_back(std::move(s));
  return true;
}

}  // namespace

void batch_page(batch *b, const std::string &label, const page_work &work) {
  if (b->jobs <= 1) {
    page_here(b, work);
    return;
  }
  while (b->running >= b->jobs || (b->running > 0 && b->pending.size() >= WINDOW_PER_JOB * b->jobs))
    wait_for_worker(b);
  if (start_worker(b, label, work)) return;
  // Without a worker the page is recognised here, after the others.
  wait_for_all(b);
  page_here(b, work);
}

void batch_own(batch *b, const own_work &work) {
  if (b->pending.empty()) {
    if (!work()) b->failed = true;
    return;
  }
  // Diagnostics go behind those of the pages still running.
  batch_slot s;
  s.done = true;
  std::FILE *capture = std::tmpfile();
  const int saved = capture ? dup(STDERR_FILENO) : -1;
  if (saved < 0) {
    if (capture) std::fclose(capture);
    wait_for_all(b);
    if (!work()) b->failed = true;
    return;
  }
  std::fflush(stderr);
  dup2(fileno(capture), STDERR_FILENO);
  s.ok = work();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  s.diagnostics_bytes = read_back(capture);
  b->pending.push_back(std::move(s));
  write_ready(b);
}

void batch_finish(batch *b) {
  wait_for_all(b);
  write_ready(b);
}

}  // namespace tavu
