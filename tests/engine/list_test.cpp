/*
 * Exercises the linked list of data pointers, above all what a walk visits when its body, or a
 * walk nested in it, deletes or inserts elements. Elements are identified by the address of their
 * data, not by its value. Outside a walk the list's level is -1, and the tests check that it
 * returns there.
 */
#include "engine/list.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/pixel.h"

namespace tavu {
namespace {

// The list holds pointers into v, so n may be at most 8 and the ints live and die with this
// struct; a copy's list would still point into the original's array.
struct int_list {
  int v[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  list_t l;
  explicit int_list(int n) {
    list_init(&l);
    for (int i = 0; i < n; i++) list_app(&l, &v[i]);
  }
  ~int_list() { list_free(&l); }
  std::vector<int> values() {
    std::vector<int> out;
    for (list_element *e = l.start; e; e = e->next) out.push_back(*static_cast<int *>(e->data));
    return out;
  }
};

TEST(List, DeletingTheCurrentElementContinuesWithItsSuccessor) {
  int_list t(5);
  std::vector<int> seen;
  list_for_each<int>(&t.l, [&](int *d) {
    seen.push_back(*d);
    if (*d == 1 || *d == 2) list_del(&t.l, d);
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(t.values(), (std::vector<int>{0, 3, 4}));
  EXPECT_EQ(t.l.n, 3);
  // Once the walk is over, the level is back at its idle value and no deleted element is left on
  // buried.
  EXPECT_EQ(t.l.level, -1);
  EXPECT_EQ(t.l.buried, nullptr);
}

TEST(List, InnerWalkDeletesTheOuterElement) {
  int_list t(5);
  std::vector<int> outer, inner;
  list_for_each<int>(&t.l, [&](int *d) {
    outer.push_back(*d);
    if (*d != 1) return;
    list_for_each<int>(&t.l, [&](int *e) {
      inner.push_back(*e);
      // Removes the element the outer walk is still standing on; that walk must nevertheless go on
      // to 2.
      if (e == d) list_del(&t.l, e);
    });
  });
  EXPECT_EQ(outer, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(inner, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(t.values(), (std::vector<int>{0, 2, 3, 4}));
}

TEST(List, InnerWalkDeletesTheOuterElementAndItsSuccessor) {
  int_list t(5);
  std::vector<int> outer;
  list_for_each<int>(&t.l, [&](int *d) {
    outer.push_back(*d);
    if (*d != 1) return;
    list_for_each<int>(&t.l, [&](int *e) {
      // Deletes the outer walk's current element and the one after it, so a successor remembered
      // before the body ran would be stale.
      if (*e == 1 || *e == 2) list_del(&t.l, e);
    });
  });
  // The outer walk passes over the successor deleted while it stood on element 1.
  EXPECT_EQ(outer, (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(t.values(), (std::vector<int>{0, 3, 4}));
}

TEST(List, InsertionDuringAWalkLandsBeforeItsElement) {
  int_list t(3);
  int extra = 9;
  std::vector<int> seen;
  list_for_each<int>(&t.l, [&](int *d) {
    seen.push_back(*d);
    // The new element goes in front of the current one, a place the walk has already passed, so 9
    // is never seen.
    if (*d == 1) list_ins(&t.l, d, &extra);
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(t.values(), (std::vector<int>{0, 9, 1, 2}));
}

TEST(List, InsertBeforeStartOrAppend) {
  int_list t(2);
  int a = 10, b = 11, c = 12;
  EXPECT_EQ(list_ins(&t.l, &t.v[0], &a), 0);
  // A null position appends, which puts 11 at the end.
  EXPECT_EQ(list_ins(&t.l, nullptr, &b), 0);
  EXPECT_EQ(list_ins(&t.l, &c, &c), 1);  // data_after not in the list
  EXPECT_EQ(t.values(), (std::vector<int>{10, 0, 1, 11}));
  EXPECT_EQ(t.l.n, 4);
  EXPECT_EQ(t.l.start->previous, nullptr);
}

TEST(List, RefusalsLeaveTheListAlone) {
  int_list t(0);
  int x = 1;
  // Entering a walk on an empty list is refused and leaves the level unchanged.
  EXPECT_EQ(list_higher_level(&t.l), 1);
  EXPECT_EQ(t.l.level, -1);
  EXPECT_EQ(list_del(&t.l, &x), 1);
  EXPECT_EQ(list_app(&t.l, nullptr), 1);
  EXPECT_EQ(list_app(nullptr, &x), 1);
  EXPECT_EQ(list_next(&t.l, &x), nullptr);
  bool ran = false;
  list_for_each<int>(&t.l, [&](int *) { ran = true; });
  EXPECT_FALSE(ran);
}

TEST(List, NextPrevAndElementFromData) {
  int_list t(3);
  EXPECT_EQ(list_next(&t.l, &t.v[0]), &t.v[1]);
  EXPECT_EQ(list_prev(&t.l, &t.v[0]), nullptr);
  EXPECT_EQ(list_prev(&t.l, &t.v[2]), &t.v[1]);
  EXPECT_EQ(list_next(&t.l, &t.v[2]), nullptr);
  EXPECT_EQ(list_element_from_data(&t.l, &t.v[1])->data, &t.v[1]);
}

TEST(List, WalkStopsWhenTheBodySaysSo) {
  int_list t(5);
  int count = 0;
  list_for_each<int>(&t.l, [&](int *d) {
    count++;
    // Returning false ends the walk: 0 and 1 continue, 2 stops, which makes three visits.
    return *d < 2;
  });
  EXPECT_EQ(count, 3);
  EXPECT_EQ(t.l.level, -1);
}

TEST(List, SortByLineAndLeftEdgeKeepsEqualKeysInOrder) {
  box b[5] = {};
  // The line outranks the left edge: b[4] comes first although its x0 of 9 is the largest, and
  // b[2] and b[3] tie on both keys.
  const int line[5] = {2, 1, 1, 1, 0}, x0[5] = {5, 7, 3, 3, 9};
  list_t l;
  list_init(&l);
  for (int i = 0; i < 5; i++) {
    b[i].line = line[i];
    b[i].x0 = x0[i];
    list_app(&l, &b[i]);
  }
  list_sort(&l, sort_box_func);
  std::vector<box *> order;
  for (list_element *e = l.start; e; e = e->next) order.push_back(static_cast<box *>(e->data));
  EXPECT_EQ(order, (std::vector<box *>{&b[4], &b[2], &b[3], &b[1], &b[0]}));
  EXPECT_EQ(l.end->data, &b[0]);
  EXPECT_EQ(l.start->previous, nullptr);
  // A tie answers -1 rather than 0, so the result depends on the order of the arguments.
  EXPECT_EQ(sort_box_func(&b[2], &b[3]), -1);
  list_free(&l);
}

TEST(List, AndDataFreeReleasesEveryData) {
  list_t l;
  list_init(&l);
  // Static storage lets the captureless lambda below count in it and still convert to a plain
  // function pointer; the reset covers repeated runs.
  static int released;
  released = 0;
  int v[3];
  for (int &x : v) list_app(&l, &x);
  // Without a release function the call is refused and the elements stay, as the three releases
  // counted afterwards show.
  EXPECT_EQ(list_and_data_free(&l, nullptr), 1);
  EXPECT_EQ(list_and_data_free(&l, [](void *) { released++; }), 0);
  EXPECT_EQ(released, 3);
  EXPECT_EQ(l.start, nullptr);
  EXPECT_EQ(l.n, 0);
}

}  // namespace
}  // namespace tavu
