#include "engine/list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tavu {

list_t *list_init(list_t *l) {
  if (!l) return l;
  l->start = l->end = nullptr;
  l->current = nullptr;
  l->buried = nullptr;
  l->n = 0;
  l->level = -1;
  return l;
}

static list_element *new_element(void *data) {
  auto *e = static_cast<list_element *>(std::malloc(sizeof(list_element)));
  if (!e) return nullptr;
  e->next = e->previous = nullptr;
  e->data = data;
  e->deleted = false;
  e->next_buried = nullptr;
  return e;
}

int list_app(list_t *l, void *data) {
  if (!l || !data) return 1;
  list_element *e = new_element(data);
  if (!e) return 1;
  if (!l->start) {
    l->start = l->end = e;
    l->n = 1;
    return 0;
  }
  e->previous = l->end;
  l->end->next = e;
  l->end = e;
  l->n++;
  return 0;
}

// Stages mostly touch the element a walk stands on or one of its neighbours, so these are
// looked at before the linear search; a data pointer is in a list at most once, so the result
// is the same.
static list_element *find_element(list_t *l, void *data) {
  for (int i = l->level; i >= 0; i--) {
    list_element *e = l->current[i];
    if (!e || e->deleted) continue;
    if (e->data == data) return e;
    if (e->previous && e->previous->data == data) return e->previous;
    if (e->next && e->next->data == data) return e->next;
  }
  for (list_element *e = l->start; e; e = e->next)
    if (e->data == data) return e;
  return nullptr;
}

int list_ins(list_t *l, void *data_after, void *data) {
  if (!l || !data) return 1;
  if (!data_after || !l->start) return list_app(l, data);
  list_element *after = find_element(l, data_after);
  if (!after) return 1;
  list_element *e = new_element(data);
  if (!e) return 1;
  e->next = after;
  e->previous = after->previous;
  if (after->previous)
    after->previous->next = e;
  else
    l->start = e;
  after->previous = e;
  l->n++;
  return 0;
}

list_element *list_element_from_data(list_t *l, void *data) {
  if (!l || !data) return nullptr;
  for (list_element *e = l->start; e; e = e->next)
    if (e->data == data) return e;
  return nullptr;
}

int list_del(list_t *l, void *data) {
  if (!l || !data) return 1;
  list_element *e = find_element(l, data);
  if (!e) return 1;
  if (e == l->start) {
    l->start = e->next;
    if (l->start) l->start->previous = nullptr;
  } else {
    e->previous->next = e->next;
  }
  if (e == l->end) {
    l->end = e->previous;
    if (l->end) l->end->next = nullptr;
  } else {
    e->next->previous = e->previous;
  }
  l->n--;
  // e keeps its own links so that a walk standing on it can still step to its old successor.
  if (l->level < 0) {
    std::free(e);
  } else {
    e->deleted = true;
    e->next_buried = l->buried;
    l->buried = e;
  }
  return 0;
}

static void release_buried(list_t *l) {
  while (list_element *e = l->buried) {
    l->buried = e->next_buried;
    std::free(e);
  }
}

void list_free(list_t *l) {
  if (!l) return;
  std::free(l->current);
  l->current = nullptr;
  l->level = -1;
  release_buried(l);
  list_element *e = l->start;
  while (e) {
    list_element *next = e->next;
    std::free(e);
    e = next;
  }
  l->start = l->end = nullptr;
  l->n = 0;
}

int list_higher_level(list_t *l) {
  if (!l || !l->start) return 1;
  auto *cur = static_cast<list_element **>(
      std::realloc(l->current, sizeof(list_element *) * static_cast<std::size_t>(l->level + 2)));
  if (!cur) {
    std::fprintf(stderr, " realloc failed! level++=%d current[]=%p fix[]=%p\n", l->level,
                 static_cast<void *>(l->current), static_cast<void *>(l->buried));
    return 1;
  }
  l->current = cur;
  l->level++;
  l->current[l->level] = l->start;
  return 0;
}

void list_lower_level(list_t *l) {
  if (!l || l->level < 0) return;
  if (l->level == 0) {
    std::free(l->current);
    l->current = nullptr;
  }
  // Shrinking the cursor array is not worth a reallocation: it is at most a few entries.
  l->level--;
  if (l->level < 0) release_buried(l);
}

void *list_next(list_t *l, void *data) {
  if (!l || !data) return nullptr;
  list_element *e = find_element(l, data);
  return e && e->next ? e->next->data : nullptr;
}

void *list_prev(list_t *l, void *data) {
  if (!l || !data) return nullptr;
  list_element *e = find_element(l, data);
  return e && e->previous ? e->previous->data : nullptr;
}

// Equal keys keep their order; the elements are relinked in the sorted order. A stable merge
// sort gives the same order as exchanging neighbours that compare > 0, in n log n steps.
void list_sort(list_t *l, int (*compare)(const void *, const void *)) {
  if (!l || l->n < 2) return;
  std::vector<list_element *> v;
  v.reserve(static_cast<std::size_t>(l->n));
  for (list_element *e = l->start; e; e = e->next) v.push_back(e);
  std::stable_sort(v.begin(), v.end(), [compare](list_element *a, list_element *b) {
    return compare(b->data, a->data) > 0;
  });
  list_element *prev = nullptr;
  for (list_element *e : v) {
    e->previous = prev;
    if (prev)
      prev->next = e;
    else
      l->start = e;
    prev = e;
  }
  prev->next = nullptr;
  l->end = prev;
}

int list_and_data_free(list_t *l, void (*release)(void *)) {
  if (!l) return 0;
  if (!release) return 1;
  list_for_each(l, [&](void *d) { release(d); });
  list_free(l);
  return 0;
}

}  // namespace tavu
