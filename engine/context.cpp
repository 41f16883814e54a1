#include "engine/context.h"

#include <cstdio>
#include <cstring>

#include "engine/job.h"
#include "recognition/candidates.h"

namespace tavu {

int wisupper(int code) {
  return code >= 'A' && code <= 'Z';
}
int wislower(int code) {
  return code >= 'a' && code <= 'z';
}
int wisalpha(int code) {
  return wisupper(code) || wislower(code);
}
int wisdigit(int code) {
  return code >= '0' && code <= '9';
}
int wisspace(int code) {
  return code == ' ' || (code >= 9 && code <= 13);
}

namespace {

bool in(const char *set, int code) {
  return code > 0 && code < 128 && std::strchr(set, code);
}

// The reading of an I-like glyph (I, l, 1, |) that fits its neighbours, or 0: the first rule
// that applies and whose reading the recogniser proposed. A rule whose reading is no candidate
// leaves the word to the rules after it (a line starting "l.3" is a number, not a capital).
// pc and nc are the codes before and after the glyph, bpc the one before pc and anc the one
// after nc (0 where there is none).
int i_like(box *b, int pc, int nc, int bpc, int anc) {
  auto fits = [&](int r) { return testac(b, r) > 0; };
  // A word at the start of a line or of a sentence.
  if (wisalpha(nc) && nc != 'i' && (pc == CODE_NEWLINE || (pc == CODE_SPACE && bpc == '.')) &&
      fits('I'))
    return 'I';
  if (b->c != '1' && in("bcdfghjklmnpqrstvwxz", nc) && (pc == '"' || pc == ' ' || pc == '\n') &&
      fits('I'))
    return 'I';
  if (in("aeiouy", nc) && fits('l')) return 'l';
  // Inside a word of capitals, also before an O ("LIMITATION").
  if (wisupper(pc) && wisupper(nc) && fits('I')) return 'I';
  if (wisupper(nc) && !in("O0I123456789", nc) && !in("O0I123456789", pc) && fits('I')) return 'I';
  if (wislower(pc) && fits('l')) return 'l';
  // Digits around it, also across the point or comma of a number.
  const bool point = (nc == '.' || nc == ',') && wisdigit(anc);
  if ((wisdigit(pc) || wisdigit(nc) || point || (nc == 'O' && !wisalpha(pc))) && fits('1'))
    return '1';
  return 0;
}

// The reading of an O-like glyph (O, 0) that fits its neighbours, or 0. Within a run of
// O-like glyphs ("100" read "1OO") and across the point or comma of a number ("3.OO") or the
// two points of a range ("OO..23") the glyph beyond them is the neighbour that tells.
int o_like(list_t *boxes, const box *p, const box *n) {
  if (wisalpha(n->c) && !in("O0", n->c) && (wisspace(p->c) || wisalpha(p->c))) return 'O';
  if (wisdigit(p->c) || wisdigit(n->c)) return '0';
  auto beyond = [&](const box *x, bool left) {
    auto step = [&](const box *y) {
      return static_cast<const box *>(left ? list_prev(boxes, const_cast<box *>(y))
                                           : list_next(boxes, const_cast<box *>(y)));
    };
    while (x && in("O0", x->c)) x = step(x);
    if (x && x->c == ',') return step(x);
    // The point of a number, or the two of a range ("00..23").
    for (int points = 0; x && x->c == '.' && points < 2; points++) x = step(x);
    return x;
  };
  const box *l = beyond(p, true), *r = beyond(n, false);
  if ((l && wisdigit(l->c)) || (r && wisdigit(r->c))) return '0';
  // A word of O-like glyphs alone between two numbers ("20079 OO 980860") is a number.
  auto next_word = [&](const box *x, bool left) {
    const box *y = static_cast<const box *>(left ? list_prev(boxes, const_cast<box *>(x))
                                                 : list_next(boxes, const_cast<box *>(x)));
    return x->c == CODE_SPACE ? y : nullptr;
  };
  const box *lw = l ? next_word(l, true) : nullptr, *rw = r ? next_word(r, false) : nullptr;
  if (lw && rw && wisdigit(lw->c) && wisdigit(rw->c)) return '0';
  if (wisalpha(n->c) && (wisspace(p->c) || wisalpha(p->c))) return 'O';
  return 0;
}

constexpr code_t LEFT_GUILLEMET = 0xAB, RIGHT_GUILLEMET = 0xBB;

bool chevron(const box *b) {
  return b->x1 - b->x0 < b->y1 - b->y0;
}

bool single_quote(int c) {
  return c == 0x60 || c == 0x27;
}

bool certain(const box *b) {
  return b->wac[0] == 100 && b->wac[1] < 100;
}

}  // namespace

int context_correction(pix *p) {
  job_t *job = JOB;
  list_t *boxes = &job->res.boxes;
  if (job->cfg.verbose) std::fprintf(stderr, "# step 4: context correction Il1 0O");
  list_for_each<box>(boxes, [&](box *b) {
    box *prev = static_cast<box *>(list_prev(boxes, b));
    box *next = static_cast<box *>(list_next(boxes, b));
    // Two single quotes close together are one double quote. The ticks of a straight double
    // quote are proposed with one certain candidate each, so this comes before the test of
    // whether the reading of the box is open to correction.
    if (prev && single_quote(prev->c) && single_quote(b->c) && b->x0 - prev->x1 < job->res.mX) {
      b->c = '"';
      list_del(boxes, prev);
      free_box(prev);
      return;
    }
    // Two chevrons side by side are a guillemet: narrower than tall, where the less-than and
    // greater-than signs are wider than tall.
    if (prev && (b->c == '<' || b->c == '>') && prev->c == b->c && chevron(prev) && chevron(b) &&
        2 * (b->x0 - prev->x1) < job->res.mX) {
      b->c = b->c == '<' ? LEFT_GUILLEMET : RIGHT_GUILLEMET;
      b->x0 = prev->x0;
      list_del(boxes, prev);
      free_box(prev);
      return;
    }
    // The lower ring of a per cent sign that stands apart from the slash is read as a letter o
    // of its own: a ring sharing the sign's columns, its centre below the sign's, joins it.
    if (prev && prev->c == '%' && in("oO0", b->c) && b->x0 <= prev->x1 &&
        b->y0 + b->y1 > prev->y0 + prev->y1 && 8 * (b->y1 - prev->y1) <= prev->y1 - prev->y0) {
      prev->x1 = std::max(prev->x1, b->x1);
      prev->y1 = std::max(prev->y1, b->y1);
      list_del(boxes, b);
      free_box(b);
      return;
    }
    if (b->c >= 256 || (prev && prev->c >= 256) || (next && next->c >= 256) || b->num_ac < 2 ||
        certain(b))
      return;
    auto code = [](const box *x) { return x ? static_cast<int>(x->c) : 0; };
    if (next && in("Il1|", b->c)) {
      // The first glyph of the page starts a line.
      const int pc = prev ? prev->c : CODE_NEWLINE;
      const int r =
          i_like(b, pc, next->c, prev ? code(static_cast<box *>(list_prev(boxes, prev))) : 0,
                 code(static_cast<box *>(list_next(boxes, next))));
      if (r) b->c = static_cast<code_t>(r);
    } else if (prev && next && in("O0", b->c)) {
      const int r = o_like(boxes, prev, next);
      if (r && testac(b, r) > 0) b->c = static_cast<code_t>(r);
    }
    // Two words run together: a capital after a lower-case letter with a wide gap before it.
    if (wisupper(b->c) && next) {
      if (!prev) return;
      if (wislower(prev->c) && wislower(next->c) &&
          2 * (b->x0 - prev->x1) > 3 * (next->x0 - b->x1)) {
        box *s = malloc_inserted_box(p, CODE_SPACE, prev->line);
        if (s) {
          s->x0 = prev->x1 + 2;
          s->x1 = b->x0 - 2;
          s->y0 = b->y0;
          s->y1 = b->y1;
          s->x = b->x0 - 1;
          s->y = b->y0;
          if (list_ins(boxes, b, s)) {
            std::fprintf(stderr, "ERROR list_ins\n");
            free_box(s);
          }
        }
      }
    }
    if (!prev) return;
    // A narrow space in front of punctuation.
    if (next && prev->c == CODE_SPACE && (next->c == CODE_SPACE || next->c == CODE_NEWLINE) &&
        in(".,;:!?)", b->c) && prev->x1 - prev->x0 < 2 * job->res.mX) {
      list_del(boxes, prev);
      free_box(prev);
      return;
    }
  });
  if (job->cfg.verbose) std::fprintf(stderr, "\n");
  return 0;
}

}  // namespace tavu
