#include "recognition/candidates.h"

#include <cstdio>
#include <cstring>

#include "engine/job.h"
#include "output/compose.h"
#include "output/decode.h"

namespace tavu {

namespace {

// The most candidates a box holds; the last of its NumAlt slots stays unused.
constexpr int MAX_CANDIDATES = NumAlt - 1;

// A corrupt count is repaired by emptying the list.
void check_count(box *b, const char *who) {
  if (b->num_ac < 0 || b->num_ac > NumAlt) {
    std::fprintf(stderr, "\n#DEBUG: There is something wrong with %s()!", who);
    b->num_ac = 0;
  }
}

}  // namespace

int setac(box *b, int code, int weight) {
  check_count(b, "setac");
  if (code == 0 || code == CODE_UNKNOWN) {
    // Spelled as stored logs and callers expect it.
    std::fprintf(stderr, "\n#DEBUG: setac(%s) makes no sence!", decode(code, FORMAT_ASCII));
    return 0;
  }
  if (const char *filter = JOB->cfg.char_filter) {
    if (code >= 256 || !my_strchr(filter, code)) return 0;
  }
  // The accent found for the box is carried into every proposal.
  if (b->modifier != 0 && b->modifier != CODE_SPACE) code = compose(code, b->modifier);
  for (int k = 0; k < b->num_ac; k++) {
    if (b->tac[k] != code) continue;
    if (b->wac[k] >= weight) return 0;
    for (int j = k; j + 1 < b->num_ac; j++) {
      b->tac[j] = b->tac[j + 1];
      b->wac[j] = b->wac[j + 1];
    }
    b->num_ac--;
    break;
  }
  int i = 0;
  while (i < b->num_ac && b->wac[i] >= weight) i++;
  if (b->num_ac < MAX_CANDIDATES) b->num_ac++;
  for (int j = b->num_ac - 1; j > i; j--) {
    b->tac[j] = b->tac[j - 1];
    b->wac[j] = b->wac[j - 1];
  }
  if (i < b->num_ac) {
    b->tac[i] = static_cast<code_t>(code);
    b->wac[i] = weight;
  }
  if (i == 0) b->c = static_cast<code_t>(code);
  return 0;
}

int testac(box *b, int code) {
  check_count(b, "testac");
  for (int k = 0; k < b->num_ac; k++)
    if (b->tac[k] == (code & 0xFFFF)) return b->wac[k];
  return 0;
}

int my_strchr(const char *set, int ch) {
  if (!set) return 0;
  const signed char c = static_cast<signed char>(ch);
  const std::size_t n = std::strlen(set);
  // A dash and a backslash are members only when written escaped.
  if (c == '-' || c == '\\') {
    for (std::size_t i = 1; i < n; i++)
      if (set[i] == c && set[i - 1] == '\\') return 1;
    return 0;
  }
  for (std::size_t i = 0; i < n; i++)
    if (static_cast<signed char>(set[i]) == c) return 1;
  for (std::size_t i = 1; i + 1 < n; i++) {
    if (set[i] != '-' || set[i - 1] == '\\') continue;
    const signed char low = static_cast<signed char>(set[i - 1]);
    const signed char high = static_cast<signed char>(set[i + 1]);
    if (c >= low && c <= high) return 1;
  }
  return 0;
}

}  // namespace tavu
