#include "engine/distance.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/job.h"
#include "engine/pgm2asc.h"
#include "output/debug.h"
#include "recognition/candidates.h"

namespace tavu {

namespace {

constexpr int DISTANCE_DIFFERENT = 100;
constexpr int DISTANCE_NOTHING_COMPARED = 99;
// Added to bad when b1 reaches into the descender zone and b2 does not, and again when b2
// rises above the small letters and b1 does not.
constexpr int EXTENT_PENALTY = 128;
// What one pixel pair adds to good, and one differing neighbour to bad.
constexpr int PAIR_WEIGHT = 16;

// Boxes at least this sure of their character serve as models; boxes up to it are examined.
constexpr int CONFIDENT = 96;
// The confidence of a box with a character but no candidates.
constexpr int NO_CANDIDATES_CONFIDENCE = 100;
// The weight a model without candidates lends.
constexpr int NO_CANDIDATES_WEIGHT = 97;
// Distances up to this make the model's character a candidate.
constexpr int GOOD_FIT = 9;
// Distances below this are reported.
constexpr int REPORTED_FIT = 50;
constexpr int NO_FIT = 1000;
// Boxes up to this distance apart join one cluster.
constexpr int SAME_SHAPE = 4;
// Narrower boxes do not gather clusters.
constexpr int MIN_CLUSTER_WIDTH = 4;
// Work the comparisons of one page may take, in compared pixels (and, for clustering, pairs
// looked at). Real pages need at most a few million for the comparison of unknown boxes and a
// few tens of millions for the clustering, while a page of countless look-alike specks would
// keep the stages busy for hours. Boxes not reached keep what they have.
constexpr long long MAX_COMPARISON_WORK = 1LL << 27;
constexpr long long MAX_CLUSTER_WORK = 1LL << 28;
// What setting up the comparison of two boxes costs, in compared pixels.
constexpr long long PAIR_WORK = 64;

int width(const box *b) {
  return b->x1 - b->x0 + 1;
}
int height(const box *b) {
  return b->y1 - b->y0 + 1;
}

int confidence(const box *b) {
  return b->num_ac > 0 ? b->wac[0] : NO_CANDIDATES_CONFIDENCE;
}

bool examined(const box *b) {
  return (b->c == CODE_UNKNOWN || confidence(b) <= CONFIDENT) && b->y1 - b->y0 > 4 &&
         b->x1 - b->x0 > 1;
}

bool model(const box *b) {
  return b->c != CODE_UNKNOWN && confidence(b) >= CONFIDENT;
}

bool same_size(const box *a, const box *b) {
  const int dx = std::max(width(a), width(b)), dy = std::max(height(a), height(b));
  return std::abs(width(a) - width(b)) <= dx / 16 + 1 &&
         std::abs(height(a) - height(b)) <= dy / 16 + 1;
}

// The widths (or heights) that can pass same_size next to one of v: at most a sixteenth of the
// larger one, plus one, away from v.
int lowest_same_size(int v) {
  return v - v / 16 - 1;
}
int highest_same_size(int v) {
  return 16 * (v + 1) / 15 + 1;
}

// The ink of a box and of the margin around it, row after row, 64 pixels to a word: bit c of
// row r is the pixel (x0 - pad_x + c, y0 - pad_y + r) of the box's image, set when it is dark
// (read with pixel(), so outside the image it is light). A comparison reads each box over the
// larger of the two sizes and, for the neighbours of a mismatch, a thirty-second of it further
// on every side: packed once, a box serves every comparison with a partner up to the size it
// was packed for.
struct packed_box {
  int pad_x = 0, pad_y = 0;
  int words = 0;  // per row, one more than the pixels need: reading 64 bits from any pixel of
                  // the row never leaves it
  std::vector<std::uint64_t> bits;

  const std::uint64_t *row(int r) const { return &bits[static_cast<std::size_t>(r) * words]; }
};

// The margin the neighbours of a mismatch need for a partner of size v.
int neighbour_step(int v) {
  return v / 32 + 1;
}

// Packs box b of p for partners up to max_w x max_h (at least its own size).
packed_box pack_box(const pix *p, const box *b, int max_w, int max_h, int cs) {
  packed_box k;
  k.pad_x = neighbour_step(max_w);
  k.pad_y = neighbour_step(max_h);
  ink_map ink;
  read_ink(ink, p, b->x0 - k.pad_x, b->y0 - k.pad_y, max_w + 2 * k.pad_x, max_h + 2 * k.pad_y, cs);
  k.words = ink.words;
  k.bits = std::move(ink.bits);
  return k;
}

// Packs b for every partner that can pass the size test.
packed_box pack_for_partners(const pix *p, const box *b, int cs) {
  return pack_box(p, b, highest_same_size(width(b)), highest_same_size(height(b)), cs);
}

// The 64 bits from bit number `bit` on.
std::uint64_t bits_at(const std::uint64_t *row, int bit) {
  const int w = bit >> 6, s = bit & 63;
  return s ? (row[w] >> s) | (row[w + 1] << (64 - s)) : row[w];
}

std::uint64_t low_bits(int n) {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// The distance of b2 from b1 (packed as k1 and k2) when it is below limit; otherwise some value
// of at least limit. Comparing stops as soon as the rows left cannot bring the distance below
// the limit. work, when given, grows by the number of pixels compared.
//
// A row is compared 64 pixels at a time: the mismatches of the row and of the rows ry above and
// below, each shifted by rx to either side, are the nine bit planes of the neighbourhood, and a
// mismatch costs PAIR_WEIGHT for each differing neighbour but the first.
int distance_below(const box *b1, const packed_box &k1, const box *b2, const packed_box &k2,
                   int limit, long long *work, std::vector<std::uint64_t> &scratch) {
  const int w1 = width(b1), h1 = height(b1), w2 = width(b2), h2 = height(b2);
  const int dx = w1 > w2 ? w1 : w2, dy = h1 > h2 ? h1 : h2;
  // Most pairs differ in size; they are rejected before any pixel is read.
  if (std::abs(w1 - w2) > dx / 16 + 1 || std::abs(h1 - h2) > dy / 16 + 1) return DISTANCE_DIFFERENT;

  // Huge boxes would overflow int sums.
  long long bad = 0, good = 0;
  if (2 * b1->y1 > b1->m3 + b1->m4 && 2 * b2->y1 < b2->m3 + b2->m4) bad += EXTENT_PENALTY;
  if (2 * b1->y0 > b1->m1 + b1->m2 && 2 * b2->y0 < b2->m1 + b2->m2) bad += EXTENT_PENALTY;

  const int rx = neighbour_step(dx), ry = neighbour_step(dy);
  // The mismatches of the rows -ry .. dy + ry - 1 over the columns -rx .. dx + rx - 1 (and
  // whatever lies beyond, which no mismatch of the row looks at), each row with a spare word;
  // a row is compared when the rows ry below it are first needed.
  const int span = dx + 2 * rx, words = (span + 63) / 64 + 1;
  scratch.resize(static_cast<std::size_t>(dy + 2 * ry) * words);
  auto mismatches_of = [&](int r) { return &scratch[static_cast<std::size_t>(r + ry) * words]; };
  int compared = -ry;
  for (int i = 0; i < dy; i++) {
    if (work) *work += dx;
    for (; compared <= i + ry; compared++) {
      const std::uint64_t *a = k1.row(compared + k1.pad_y), *b = k2.row(compared + k2.pad_y);
      std::uint64_t *d = mismatches_of(compared);
      for (int w = 0; w < words - 1; w++)
        d[w] = bits_at(a, k1.pad_x - rx + 64 * w) ^ bits_at(b, k2.pad_x - rx + 64 * w);
      d[words - 1] = 0;
    }
    const std::uint64_t *rows[3] = {mismatches_of(i - ry), mismatches_of(i), mismatches_of(i + ry)};
    long long mismatches = 0;
    for (int w = 0; 64 * w < dx; w++) {
      const std::uint64_t m = bits_at(rows[1], rx + 64 * w) & low_bits(dx - 64 * w);
      if (!m) continue;
      mismatches += bit_count(m);
      // A mismatch costs only where its surroundings disagree too, not on a shifted edge.
      int neighbours = 0;
      std::uint64_t any = 0;
      for (int l = 0; l < 3; l++)
        for (int k = 0; k < 3; k++) {
          if (k == 1 && l == 1) continue;
          const std::uint64_t n = m & bits_at(rows[l], 64 * w + k * rx);
          neighbours += bit_count(n);
          any |= n;
        }
      bad += PAIR_WEIGHT * static_cast<long long>(neighbours - bit_count(any));
    }
    good += PAIR_WEIGHT * (dx - mismatches);
    // Even if every pixel left matched, the distance would not fall below the limit.
    const long long most_good = good + PAIR_WEIGHT * static_cast<long long>(dy - 1 - i) * dx;
    if (bad && bad * 100 / (bad + most_good) >= limit) return limit;
  }
  if (bad + good == 0) return DISTANCE_NOTHING_COMPARED;
  return static_cast<int>(bad * 100 / (bad + good));
}

// The boxes of a stage, each packed on first use for its partners of nearly its size.
struct packed_boxes {
  const std::vector<box *> &boxes;
  const pix *p;
  int cs;
  std::vector<packed_box> packed;
  std::vector<bool> done;
  std::vector<std::uint64_t> scratch;  // for the comparisons
  packed_boxes(const std::vector<box *> &all, const pix *page, int threshold)
      : boxes(all), p(page), cs(threshold), packed(all.size()), done(all.size(), false) {}
  // Each box is packed once, when it is first needed.
  const packed_box &operator[](int i) {
    if (!done[i]) {
      packed[i] = pack_for_partners(p, boxes[i], cs);
      done[i] = true;
    }
    return packed[i];
  }
  // What a comparison with box i as the second box reads of it, with its size and whether it
  // keeps out of the zones the penalties look at: when the first box is no larger, its frame
  // and the neighbours' margin around it; with `wide`, all that a comparison with a box of
  // nearly its size reads. Boxes that read alike lie equally far from every such first box.
  std::vector<std::uint64_t> read_by_partners(int i, bool wide) {
    const box *b = boxes[i];
    const packed_box &k = (*this)[i];
    std::vector<std::uint64_t> key{
        static_cast<std::uint64_t>(width(b)) << 32 | static_cast<std::uint32_t>(height(b)),
        static_cast<std::uint64_t>((2 * b->y1 < b->m3 + b->m4) | (2 * b->y0 < b->m1 + b->m2) << 1)};
    if (wide) {
      key.insert(key.end(), k.bits.begin(), k.bits.end());
      return key;
    }
    const int w = width(b), h = height(b), rx = neighbour_step(w), ry = neighbour_step(h);
    const int columns = w + 2 * rx;
    for (int r = -ry; r < h + ry; r++)
      for (int c = 0; c < columns; c += 64)
        key.push_back(bits_at(k.row(r + k.pad_y), k.pad_x - rx + c) & low_bits(columns - c));
    return key;
  }
};

// The models of the page by their size, with their places in the list. Models that read alike
// for a first box no larger than they (read_by_partners) form a group, and within it models
// that read alike for every first box form copies: only the first of them can be the closest,
// so an examined box looks at one model of a group, or of each of its copies when it is larger
// than they. The index is kept up to date while the examined boxes gain candidates, for such a
// box may become a model itself.
struct model_index {
  struct alike {
    std::uint64_t hash;
    std::vector<int> places;  // in list order
  };
  struct group : alike {
    std::vector<alike> copies;
  };
  std::unordered_map<std::uint64_t, std::vector<group>> by_size;  // width << 32 | height
  std::vector<bool> is_model;

  static std::uint64_t size_key(int w, int h) {
    return static_cast<std::uint64_t>(w) << 32 | static_cast<std::uint32_t>(h);
  }
  static std::uint64_t hash_of(const std::vector<std::uint64_t> &key) {
    std::uint64_t hash = 0;
    for (std::uint64_t w : key) hash = (hash ^ w) * 0x100000001B3 + (hash >> 29);
    return hash;
  }
  model_index(const std::vector<box *> &boxes, packed_boxes &packed)
      : is_model(boxes.size(), false) {
    for (int i = 0; i < static_cast<int>(boxes.size()); i++) update(boxes, packed, i);
  }
  // Finds (or with now makes) the entry of the list that box i reads like, adds i to it or
  // takes it out; true when the entry is left empty.
  template <class Entry>
  static Entry *place(std::vector<Entry> &list, packed_boxes &packed, int i, bool wide, bool now) {
    const std::vector<std::uint64_t> key = packed.read_by_partners(i, wide);
    const std::uint64_t hash = hash_of(key);
    auto found = std::find_if(list.begin(), list.end(), [&](const Entry &e) {
      return e.hash == hash && packed.read_by_partners(e.places.front(), wide) == key;
    });
    if (found == list.end()) {
      found = list.insert(list.end(), Entry{});
      found->hash = hash;
    }
    std::vector<int> &places = found->places;
    if (now)
      places.insert(std::lower_bound(places.begin(), places.end(), i), i);
    else
      std::erase(places, i);
    return &*found;
  }
  void update(const std::vector<box *> &boxes, packed_boxes &packed, int i) {
    const bool now = model(boxes[i]);
    if (now == is_model[i]) return;
    is_model[i] = now;
    std::vector<group> &same_size = by_size[size_key(width(boxes[i]), height(boxes[i]))];
    group *g = place(same_size, packed, i, false, now);
    alike *c = place(g->copies, packed, i, true, now);
    if (c->places.empty()) g->copies.erase(g->copies.begin() + (c - g->copies.data()));
    if (g->places.empty()) same_size.erase(same_size.begin() + (g - same_size.data()));
  }
};

box *best_model(const std::vector<box *> &boxes, const model_index &models, packed_boxes &packed,
                int bi, int *best, long long &work) {
  box *b = boxes[bi];
  const int wb = width(b), hb = height(b);
  const int h_low = lowest_same_size(hb), h_high = highest_same_size(hb);
  std::vector<std::pair<int, int>> order;  // size difference, place in the list
  for (int w = lowest_same_size(wb); w <= highest_same_size(wb); w++)
    for (int h = h_low; h <= h_high; h++) {
      const auto found = models.by_size.find(model_index::size_key(w, h));
      if (found == models.by_size.end()) continue;
      // The first of a group, or of each of its copies, unless it is the examined box itself.
      auto first = [bi](const model_index::alike &a) {
        return a.places.front() != bi ? a.places.front() : a.places.size() > 1 ? a.places[1] : -1;
      };
      auto add = [&](int i) {
        if (i >= 0 && same_size(b, boxes[i]))
          order.push_back({std::abs(w - wb) + std::abs(h - hb), i});
      };
      for (const model_index::group &g : found->second)
        if (wb <= w && hb <= h)
          add(first(g));
        else
          for (const model_index::alike &c : g.copies) add(first(c));
    }
  std::sort(order.begin(), order.end());
  int best_d = REPORTED_FIT, best_i = INT_MAX;
  for (auto [difference, i] : order) {
    if (work >= MAX_COMPARISON_WORK) {
      best_i = INT_MAX;
      break;
    }
    const int limit = i < best_i ? best_d + 1 : best_d;
    work += PAIR_WORK;
    const int d = distance_below(b, packed[bi], boxes[i], packed[i], limit, &work, packed.scratch);
    if (d < best_d || (d == best_d && i < best_i)) best_d = d, best_i = i;
  }
  if (best_i == INT_MAX) {
    *best = NO_FIT;
    return nullptr;
  }
  *best = best_d;
  return boxes[best_i];
}

// Reports the cluster of the boxes members (in list order), with the member farthest from its
// first box; sum counts the boxes reported so far.
void report_cluster(job_t *job, pix *p, const std::vector<box *> &members, int no, int *sum) {
  box *o = members.front();
  const int size = static_cast<int>(members.size());
  int maxdist = 0;
  box *farthest = nullptr;
  for (box *b : members) {
    if (b == o) continue;
    const int d = distance(p, o, p, b, job->cfg.cs);
    if (!farthest || d > maxdist) farthest = b, maxdist = d;
  }
  *sum += size;
  out_x2(o, farthest);
  std::fprintf(stderr, " no %d char %4d %5d times maxdist=%d\n", no, o->number, size, maxdist);
  std::fprintf(stderr, " no %d char %4d %5d times sum=%d\n", no, o->number, size, *sum);
}

}  // namespace

int distance(pix *p1, box *b1, pix *p2, box *b2, int cs) {
  if (!same_size(b1, b2)) return DISTANCE_DIFFERENT;
  const int dx = std::max(width(b1), width(b2)), dy = std::max(height(b1), height(b2));
  std::vector<std::uint64_t> scratch;
  return distance_below(b1, pack_box(p1, b1, dx, dy, cs), b2, pack_box(p2, b2, dx, dy, cs), NO_FIT,
                        nullptr, scratch);
}

int compare_unknown_with_known_chars(pix *p, int mode) {
  job_t *job = JOB;
  const int verbose = job->cfg.verbose;
  int found = 0;
  if (verbose) std::fprintf(stderr, "# step 2: try to compare unknown with known chars");
  if (!(mode & MODE_NO_COMPARE)) {
    // The stage only adds candidates: the boxes stay where they are.
    std::vector<box *> boxes;
    list_for_each<box>(&job->res.boxes, [&](box *b) { boxes.push_back(b); });
    const int n = static_cast<int>(boxes.size());
    packed_boxes packed(boxes, p, job->cfg.cs);
    model_index models(boxes, packed);
    long long work = 0;
    int walked = 0;
    for (int bi = 0; bi < n; bi++) {
      box *b = boxes[bi];
      walked++;
      if (examined(b) && work < MAX_COMPARISON_WORK) {
        int d;
        box *k = best_model(boxes, models, packed, bi, &d, work);
        if (d <= GOOD_FIT) {
          const int w = (k->num_ac > 0 ? k->wac[0] : NO_CANDIDATES_WEIGHT) - d;
          setac(b, k->c, w < 1 ? 1 : w);
          found++;
        }
        if (d < REPORTED_FIT && (verbose & (VERBOSE_DETAIL | VERBOSE_SHAPES | VERBOSE_PATTERNS))) {
          std::fprintf(stderr, "\n# L%02d best fit was %04x %c dist=%3d%% i=%d", b->line, k->c,
                       k->c > 254 ? '_' : k->c, d, found);
          if (k->num_ac > 0) std::fprintf(stderr, " w= %3d%%", k->wac[0]);
          if ((verbose & VERBOSE_PATTERNS) && d <= GOOD_FIT) out_x2(b, k);
        }
        models.update(boxes, packed, bi);
      }
      progress(-1, 100 * walked / n);
    }
    if (verbose && work >= MAX_COMPARISON_WORK) std::fprintf(stderr, " - work limit reached");
  }
  if (verbose) std::fprintf(stderr, " - found %d\n", found);
  return 0;
}

int find_same_chars(pix *p) {
  job_t *job = JOB;
  const int verbose = job->cfg.verbose;
  list_t *boxes = &job->res.boxes;
  int counter = boxes->n;
  if (verbose) std::fprintf(stderr, "# packing");
  // The stage only renumbers: the boxes stay where they are. A box is compared with the boxes
  // after it in the list that have nearly its size (others are never close); a box joining b
  // takes all boxes of its number along.
  std::vector<box *> all;
  list_for_each<box>(boxes, [&](box *b) { all.push_back(b); });
  std::vector<std::pair<int, int>> by_width;  // width, place
  std::unordered_map<int, std::vector<box *>> numbered;
  for (int i = 0; i < static_cast<int>(all.size()); i++) {
    by_width.push_back({width(all[i]), i});
    numbered[all[i]->number].push_back(all[i]);
  }
  std::sort(by_width.begin(), by_width.end());
  packed_boxes packed(all, p, job->cfg.cs);
  long long work = 0;
  for (int bi = 0; bi < static_cast<int>(all.size()) && work < MAX_CLUSTER_WORK; bi++) {
    box *b = all[bi];
    if (verbose) std::fprintf(stderr, "\r# packing %5d", counter);
    const int wb = width(b);
    if (wb < MIN_CLUSTER_WIDTH) continue;
    for (auto it = std::lower_bound(by_width.begin(), by_width.end(),
                                    std::pair{lowest_same_size(wb), INT_MIN});
         it != by_width.end() && it->first <= highest_same_size(wb) && work < MAX_CLUSTER_WORK;
         ++it) {
      if (it->second <= bi) continue;
      box *l = all[it->second];
      work++;
      if (l->number == b->number || !same_size(b, l)) continue;
      work += PAIR_WORK;
      if (distance_below(b, packed[bi], l, packed[it->second], SAME_SHAPE + 1, &work,
                         packed.scratch) > SAME_SHAPE)
        continue;
      counter--;
      std::vector<box *> joining = std::move(numbered[l->number]);
      numbered.erase(l->number);
      std::vector<box *> &cluster = numbered[b->number];
      for (box *o : joining) {
        o->number = b->number;
        cluster.push_back(o);
      }
    }
  }
  if (verbose) {
    if (work >= MAX_CLUSTER_WORK) std::fprintf(stderr, " - work limit reached");
    std::fprintf(stderr, " %d different chars", counter);
  }
  // The report only prints; without it there is nothing to do.
  if (verbose & VERBOSE_RECOGNITION) {
    std::vector<int> firsts;  // the number of each cluster, in the list order of its first box
    std::unordered_map<int, std::vector<box *>> clusters;
    for (box *b : all) {
      std::vector<box *> &c = clusters[b->number];
      if (c.empty()) firsts.push_back(b->number);
      c.push_back(b);
    }
    int sum = 0;
    for (int number : firsts) {
      counter++;
      report_cluster(job, p, clusters[number], counter, &sum);
    }
  }
  if (verbose) std::fprintf(stderr, " ok\n");
  return 0;
}

}  // namespace tavu
