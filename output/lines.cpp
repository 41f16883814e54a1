#include "output/lines.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "output/decode.h"

namespace tavu {

void append_to_line(std::string &line, const char *text) {
  if (!text || !*text) {
    std::fprintf(stderr, "\n#BUG: appending 0 to a line makes no sence!");
    return;
  }
  line += text;
}

int calc_median_gap(const lines_t *lines) {
  if (lines->num <= 1) return 0;
  std::vector<int> gaps;
  for (int i = 0; i + 1 < lines->num; i++) gaps.push_back(lines->m2[i + 1] - lines->m3[i]);
  std::sort(gaps.begin(), gaps.end());
  return gaps[(lines->num - 1) / 2];
}

int get_least_line_indent(list_t *boxes, int page_width, int dy) {
  const int verbose = JOB->cfg.verbose;
  if (verbose)
    std::fprintf(stderr, "get_least_line_indent: page_width %d, dy %d\n", page_width, dy);
  int indent = INT_MAX;
  list_for_each<box>(boxes, [&](box *b) {
    if (b->number == -1) return;  // inserted spaces and line breaks
    int adjusted = b->x0 + (page_width > 0 ? dy * b->y0 / page_width : 0);
    if (adjusted < indent) {
      indent = adjusted;
      if (verbose)
        std::fprintf(stderr, "Line %d,  y %d, raw indent %d, adjusted indent %d\n", b->line, b->y0,
                     b->x0, adjusted);
    }
  });
  if (verbose) std::fprintf(stderr, "Minimum indent is %d\n", indent);
  return indent;
}

namespace {

void store_line(const std::string &line) {
  char *copy = static_cast<char *>(std::malloc(line.size() + 1));
  if (!copy) {
    std::fprintf(stderr, "malloc failed!\n");
    return;
  }
  std::memcpy(copy, line.c_str(), line.size() + 1);
  if (list_app(&JOB->res.textlines, copy)) std::free(copy);
}

std::string format(const char *fmt, auto... args) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string space_element(const box *b) {
  return format(" <space x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\" />\n", b->x0, b->y0,
                b->x1 - b->x0 + 1, b->y1 - b->y0 + 1);
}

}  // namespace

void store_boxtree_lines(int mode) {
  job_t *job = JOB;
  const int fmt = job->cfg.output_format;
  const bool xml = fmt == FORMAT_XML;
  const lines_t &lines = job->res.lines;
  const int mX = job->res.mX;
  std::string line;
  line.reserve(1024);
  if (job->cfg.verbose & VERBOSE_DETAIL) std::fprintf(stderr, "# store boxtree to lines ...");

  int gap = calc_median_gap(&lines), limit;
  if (gap > 0) {
    limit = 7 * gap / 4;
  } else {
    if (job->cfg.verbose)
      std::fprintf(stderr, "# Warning: non-positive median line gap of %d\n", gap);
    gap = 8;
    limit = 12;
  }
  const int least = get_least_line_indent(&job->res.boxes, job->src.image.x, lines.dy);

  if (xml) {
    line += format("<page x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\">\n", 0, 0, 0, 0);
    line += format("<block x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\">\n", 0, 0, 0, 0);
  }
  int last_line = -1, chars_in_line = 0, chars = 0, stored = 0;
  auto store = [&] {
    store_line(line);
    stored++;
    line.clear();
    chars_in_line = 0;
  };
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    const int c = b->c;
    if (b->line != last_line) {
      if (xml) {
        if (last_line >= 0) {
          append_to_line(line, "</line>\n");
          store();
        }
        const int L = b->line;
        line += format("<line x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\" value=\"%d\">\n", lines.x0[L],
                       lines.m1[L], lines.x1[L] - lines.x0[L] + 1, lines.m4[L] - lines.m1[L], L);
      }
      last_line = b->line;
    }
    if (c == CODE_NEWLINE) {
      if (xml) return;
      const int L = b->line;
      if (L > 0)
        for (int e = lines.m2[L] - lines.m3[L - 1] - limit; e > 0; e -= gap)
          append_to_line(line, "\n");
      store();
      return;
    }
    if (c == CODE_SPACE) {
      if (!mX) return;
      if (xml) {
        line += space_element(b);
      } else {
        // A space box squeezed between overlapping neighbours can be narrower than nothing.
        const int n = (b->x1 - b->x0) / (2 * mX) + 1;
        if (n > 0) {
          line.append(static_cast<std::size_t>(n), ' ');
          chars_in_line += n;
        }
      }
      return;
    }
    if (chars_in_line == 0 && mX) {
      if (xml) {
        line += space_element(b);
      } else {
        // The indent is measured from the least indented line of the page, along the slope.
        const int raw =
            b->x0 + (job->src.image.x > 0 ? b->y0 * lines.dy / job->src.image.x : 0) - least;
        const int n = raw / mX;
        if (n > 0) {
          line.append(static_cast<std::size_t>(n), ' ');
          chars_in_line += n;
        }
      }
    }
    if (xml)
      line += format(" <box x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\" value=\"", b->x0, b->y0,
                     b->x1 - b->x0 + 1, b->y1 - b->y0 + 1);
    if (c != 0 && c != CODE_UNKNOWN) {
      append_to_line(line, decode(c, fmt));
      if (c >= '!' && c <= 'z') chars++;
    } else {
      append_to_line(line, decode((mode & MODE_NO_COMPARE) ? CODE_UNKNOWN : b->ac, fmt));
    }
    if (xml) {
      if (b->num_ac > 0) {
        line += format("\" numac=\"%d\" weights=\"", b->num_ac);
        for (int i = 0; i < b->num_ac; i++) line += format(i ? ",%d" : "%d", b->wac[i]);
        if (b->num_ac > 1) {
          line += "\" achars=\"";
          for (int i = 1; i < b->num_ac; i++) {
            if (i > 1) line += ",";
            line += decode(b->tac[i], fmt);
          }
        }
      }
      line += "\" />\n";
    }
    if (b->obj) {
      if (b->obj[0] == '<') {
        append_to_line(line, b->obj);
        append_to_line(line, "\n");
        chars_in_line += static_cast<int>(std::strlen(b->obj));
      }
      std::free(b->obj);
      b->obj = nullptr;
    }
    chars_in_line++;
  });
  if (xml) {
    if (last_line >= 0) append_to_line(line, "</line>\n");
    line += "</block>\n</page>\n";
  }
  store_line(line);
  stored++;
  if (job->cfg.verbose & VERBOSE_DETAIL)
    std::fprintf(stderr, "... %d lines, boxes= %d, chars= %d\n", stored, chars, chars);
}

const char *getTextLine(int n) {
  if (n < 0) return nullptr;
  const char *found = nullptr;
  int i = 0;
  list_for_each<char>(&JOB->res.textlines, [&](char *s) {
    if (i++ == n) {
      found = s;
      return false;
    }
    return true;
  });
  return found;
}

void free_textlines() {
  list_and_data_free(&JOB->res.textlines, std::free);
}

}  // namespace tavu
