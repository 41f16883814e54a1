#include "output/lines.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/frame.h"
#include "output/write_text.h"
#include "output/write_xml.h"

namespace tavu {

void append_to_line(std::string &line, const char *text) {
  if (!text || !*text) {
    // The misspelt message is kept: existing logs and the tools that scan them match it.
    std::fprintf(stderr, "\n#BUG: appending 0 to a line makes no sence!");
    return;
  }
  line += text;
}

// The gap between the lines of a paragraph. On a page of short paragraphs, headings and list
// items the gaps with a blank line in them are half of all gaps or more, and their median would
// hide every blank line; the median of the smaller half of the gaps (the quarter of all) is a
// gap within a paragraph as long as a quarter of the lines or more follow one another. The
// distance of the first line from the top of the page is no gap between lines; it stands in
// only on a page of one line.
int calc_median_gap(const lines_t *lines) {
  if (lines->num <= 1) return 0;
  if (lines->num == 2) return lines->m2[1] - lines->m3[0];
  std::vector<int> gaps;
  for (int i = 1; i + 1 < lines->num; i++) gaps.push_back(lines->m2[i + 1] - lines->m3[i]);
  std::sort(gaps.begin(), gaps.end());
  return gaps[(gaps.size() - 1) / 4];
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

page_item item_of(item_kind kind, const box *b) {
  page_item it;
  it.kind = kind;
  it.x0 = b->x0, it.y0 = b->y0, it.x1 = b->x1, it.y1 = b->y1;
  return it;
}

}  // namespace

page_model assemble_page(int mode) {
  job_t *job = JOB;
  const lines_t &lines = job->res.lines;
  const int mX = job->res.mX;
  page_model page;
  page.width = job->src.image.x;
  page.height = job->src.image.y;
  page.xres = job->src.xres;
  page.yres = job->src.yres;
  page.image = job->src.name ? job->src.name : "";
  page.dy = lines.dy;
  page.spaced = mX != 0;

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

  int last_line = -1;
  list_for_each<box>(&job->res.boxes, [&](box *b) {
    const int c = b->c;
    const int L = b->line;
    if (L != last_line) {
      page_line l;
      l.number = L;
      l.x0 = lines.x0[L], l.x1 = lines.x1[L];
      l.m1 = lines.m1[L], l.m2 = lines.m2[L], l.m3 = lines.m3[L], l.m4 = lines.m4[L];
      page.lines.push_back(std::move(l));
      last_line = L;
    }
    std::vector<page_item> &items = page.lines.back().items;
    if (c == CODE_NEWLINE) {
      page_item it = item_of(item_kind::line_break, b);
      // One blank line for each median gap by which the distance from the previous line
      // exceeds 7/4 of the median.
      if (L > 0)
        for (int e = lines.m2[L] - lines.m3[L - 1] - limit; e > 0; e -= gap) it.blank_lines++;
      items.push_back(std::move(it));
      return;
    }
    if (c == CODE_SPACE) {
      if (!mX) return;
      page_item it = item_of(item_kind::space, b);
      // A space box squeezed between overlapping neighbours can be narrower than nothing.
      it.spaces = (b->x1 - b->x0) / (2 * mX) + 1;
      items.push_back(std::move(it));
      return;
    }
    page_item it = item_of(item_kind::character, b);
    // The indent is measured from the least indented line of the page, along the slope.
    if (mX)
      it.spaces =
          (b->x0 + (job->src.image.x > 0 ? b->y0 * lines.dy / job->src.image.x : 0) - least) / mX;
    it.recognised = c != 0 && c != CODE_UNKNOWN;
    it.code = it.recognised ? b->c : (mode & MODE_NO_COMPARE) ? CODE_UNKNOWN : b->ac;
    it.num_ac = b->num_ac;
    std::copy(b->tac, b->tac + NumAlt, it.tac);
    std::copy(b->wac, b->wac + NumAlt, it.wac);
    if (b->obj) {
      if (b->obj[0] == '<') it.element = b->obj;
      read_barcode(it);
      std::free(b->obj);
      b->obj = nullptr;
    }
    items.push_back(std::move(it));
  });
  find_words_and_blocks(page, mode & MODE_ZONING);
  return page;
}

void store_boxtree_lines(int mode) {
  job_t *job = JOB;
  if (job->cfg.verbose & VERBOSE_DETAIL) std::fprintf(stderr, "# store boxtree to lines ...");
  delete job->res.page;
  job->res.page = nullptr;
  job->res.page = new page_model(assemble_page(mode));
  map_page_to_given(*job->res.page, job->res.frame);
  const page_model &page = *job->res.page;
  const int fmt = job->cfg.output_format;
  const std::vector<std::string> text =
      fmt == FORMAT_XML ? write_xml(page, fmt) : write_text(page, fmt);
  for (const std::string &s : text) store_line(s);
  if (job->cfg.verbose & VERBOSE_DETAIL) {
    int chars = 0;
    for (const page_line &l : page.lines)
      for (const page_item &it : l.items)
        if (it.kind == item_kind::character && it.recognised && it.code >= '!' && it.code <= 'z')
          chars++;
    // The closing message names the character count twice: logs of earlier versions are
    // read by scripts that expect exactly this line.
    std::fprintf(stderr, "... %d lines, boxes= %d, chars= %d\n", static_cast<int>(text.size()),
                 chars, chars);
  }
}

const char *getTextLine(int n) {
  if (n < 0) return nullptr;
  // The lines are read in order: the walk goes on from where the last call stopped.
  list_t *l = &JOB->res.textlines;
  textline_cursor &at = JOB->res.textline_read;
  if (!at.e || at.n > n) at = textline_cursor{0, l->start};
  while (at.e && at.n < n) at = textline_cursor{at.n + 1, list_step(at.e)};
  return at.e ? static_cast<const char *>(at.e->data) : nullptr;
}

void free_textlines() {
  list_and_data_free(&JOB->res.textlines, std::free);
  JOB->res.textline_read = textline_cursor{0, nullptr};
}

}  // namespace tavu
