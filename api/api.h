// What the entry points of the shared library share: the recogniser record, the lock that lets
// one recognition run at a time, and the guard that turns everything thrown below them into a
// status.
#pragma once

#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "output/page.h"
#include "tavu.h"

struct tavu_recogniser {
  tavu_options options;  // its strings point into the copies below
  std::optional<std::string> chars, db_path, list_chars;
  // The last page: its text in the recogniser's encoding and its model; no model before the
  // first recognition and after one that failed.
  std::string text;
  std::unique_ptr<tavu::page_model> page;
  std::string error;  // why the last call failed; empty after one that succeeded
};

namespace tavu {

// The engine keeps its job and a few values of its stages process-wide, so every call that
// runs engine code holds this lock.
std::mutex &engine_lock();

// Refuses a recognition for the reason why: the recogniser then holds no page.
int refuse(tavu_recogniser *r, const char *why);
// Whether r has a page to give and the caller a place for it (result): TAVU_OK, or the status
// with the reason noted. Called with the lock held.
int check_page(tavu_recogniser *r, const void *result);
// A copy of s for the caller, released with tavu_free_text: TAVU_OK or TAVU_ERROR_NO_MEMORY.
int give_text(const std::string &s, char **text);

// Sets the reason of r's last failure (r may be null); keeps it empty when even that fails.
void note_error(tavu_recogniser *r, const char *why) noexcept;

// Runs an entry point's body: an exhausted memory or anything else thrown below it becomes a
// status, since nothing may end the caller's program.
template <class Body>
int guarded(tavu_recogniser *r, Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    note_error(r, "out of memory");
    return TAVU_ERROR_NO_MEMORY;
  } catch (const std::exception &e) {
    note_error(r, e.what());
    return TAVU_ERROR_FAILED;
  } catch (...) {
    note_error(r, "the recognition stopped");
    return TAVU_ERROR_FAILED;
  }
}

}  // namespace tavu
