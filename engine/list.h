// The layered list: a doubly linked list of untyped data pointers that tolerates deletions and
// insertions while nested walks over it are running.
//
// Each running walk owns a level with its own cursor. An element deleted while any walk runs
// is unlinked at once but released only when the outermost walk ends, so a walk standing on it
// (or on its predecessor, or an outer walk parked further back) can still step past it through
// its old successor pointer. Deleted elements are skipped when a walk steps on.
#pragma once

#include <type_traits>

namespace tavu {

struct list_element {
  list_element *next;
  list_element *previous;
  void *data;
  bool deleted;               // unlinked during a walk, waiting for release
  list_element *next_buried;  // chain of deleted elements waiting for release
};

struct list_t {
  list_element *start;
  list_element *end;
  list_element **current;  // per level: the element the walk stands on
  list_element *buried;    // elements deleted during walks, released when level drops to -1
  int n;
  int level;  // innermost running walk, -1 when none runs
};

list_t *list_init(list_t *l);
int list_app(list_t *l, void *data);
int list_ins(list_t *l, void *data_after, void *data);
list_element *list_element_from_data(list_t *l, void *data);
int list_del(list_t *l, void *data);
void list_free(list_t *l);
int list_higher_level(list_t *l);
void list_lower_level(list_t *l);
void *list_next(list_t *l, void *data);
void *list_prev(list_t *l, void *data);
void list_sort(list_t *l, int (*compare)(const void *, const void *));
int list_and_data_free(list_t *l, void (*release)(void *));

// The element a walk steps to after e: e's successor, passing over elements deleted meanwhile.
inline list_element *list_step(list_element *e) {
  e = e->next;
  while (e && e->deleted) e = e->next;
  return e;
}

// The standard walk. body receives each data pointer as T*; it may delete it or any other
// element, insert elements and run nested walks over the same list. A body returning bool
// ends the walk by returning false.
template <class T = void, class Body>
void list_for_each(list_t *l, Body &&body) {
  if (list_higher_level(l)) return;
  struct closer {
    list_t *l;
    ~closer() { list_lower_level(l); }
  } close_level{l};
  while (list_element *e = l->current[l->level]) {
    if constexpr (std::is_same_v<decltype(body(static_cast<T *>(nullptr))), bool>) {
      if (!body(static_cast<T *>(e->data))) break;
    } else {
      body(static_cast<T *>(e->data));
    }
    l->current[l->level] = list_step(e);
  }
}

}  // namespace tavu
