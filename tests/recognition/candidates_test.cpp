/*
 * setac() proposes a code with a weight for a box, and testac() returns the weight of a code, or 0
 * if it is not in the list. The tests follow the list through inserts, raised weights, ties,
 * overflow and a corrupt count, and check that the box's own code is the best proposal. A modifier
 * or the character filter can change or refuse a proposal before it is listed. my_strchr(), tested
 * last, defines the set syntax with ranges and escapes.
 */
#include "recognition/candidates.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "output/compose.h"
#include "tests/support/bitmap.h"

namespace tavu {
namespace {

using testing::job_fixture;

// The box starts zeroed, with an empty list and no known code. list() copies the used entries so
// that a whole list can be compared at once.
struct candidates : job_fixture {
  box b{};
  candidates() { b.c = b.ac = CODE_UNKNOWN; }
  std::vector<std::pair<int, int>> list() const {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < b.num_ac; i++) v.push_back({b.tac[i], b.wac[i]});
    return v;
  }
};

using pairs = std::vector<std::pair<int, int>>;

TEST(Setac, KeepsWeightsDescendingAndCodesUnique) {
  candidates t;
  setac(&t.b, 'a', 50);
  EXPECT_EQ(t.b.c, 'a');
  EXPECT_EQ(t.list(), (pairs{{'a', 50}}));
  candidates u;
  setac(&u.b, 'a', 90);
  setac(&u.b, 'b', 80);
  setac(&u.b, 'c', 70);
  setac(&u.b, 'b', 75);  // lower: no change
  setac(&u.b, 'b', 80);  // equal: no change
  EXPECT_EQ(u.list(), (pairs{{'a', 90}, {'b', 80}, {'c', 70}}));
  setac(&u.b, 'c', 85);
  EXPECT_EQ(u.list(), (pairs{{'a', 90}, {'c', 85}, {'b', 80}}));
  setac(&u.b, 'a', 95);
  EXPECT_EQ(u.list(), (pairs{{'a', 95}, {'c', 85}, {'b', 80}}));
  // Raising b from 80 to 99 moves it from the last place to the first, and the code of the box
  // follows.
  setac(&u.b, 'b', 99);
  EXPECT_EQ(u.b.c, 'b');
  EXPECT_EQ(u.list(), (pairs{{'b', 99}, {'a', 95}, {'c', 85}}));
}

TEST(Setac, EqualWeightsKeepTheFirstProposalAhead) {
  candidates t;
  setac(&t.b, 'x', 90);
  setac(&t.b, 'y', 90);
  EXPECT_EQ(t.b.c, 'x');
  EXPECT_EQ(t.list(), (pairs{{'x', 90}, {'y', 90}}));
}

TEST(Setac, AFullListDropsItsWeakestEntry) {
  candidates t;
  // Fills all nine places with weights from 90 for 'a' down to 82 for 'i'.
  for (int i = 0; i < 9; i++) setac(&t.b, 'a' + i, 90 - i);
  EXPECT_EQ(t.b.num_ac, 9);
  setac(&t.b, 'z', 82);  // equal to the last: ignored
  EXPECT_EQ(testac(&t.b, 'z'), 0);
  // 83 beats only 'i'. It ties with 'h', which stays ahead, so 'z' takes the last place.
  setac(&t.b, 'z', 83);
  EXPECT_EQ(t.b.num_ac, 9);
  EXPECT_EQ(testac(&t.b, 'z'), 83);
  EXPECT_EQ(testac(&t.b, 'i'), 0);  // the weakest dropped out
  EXPECT_EQ(t.b.tac[8], 'z');
}

TEST(Setac, RefusesNonsenseAndRepairsACorruptCount) {
  candidates t;
  ::testing::internal::CaptureStderr();
  setac(&t.b, CODE_UNKNOWN, 50);
  setac(&t.b, 0, 50);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\n#DEBUG: setac((?)) makes no sence!\n#DEBUG: setac((0x00)) makes no sence!");
  EXPECT_EQ(t.b.num_ac, 0);
  // More than the nine places there are. setac() reports this and starts a new list, so only the
  // new proposal is in it afterwards.
  t.b.num_ac = 11;
  ::testing::internal::CaptureStderr();
  setac(&t.b, 'q', 40);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\n#DEBUG: There is something wrong with setac()!");
  EXPECT_EQ(t.list(), (pairs{{'q', 40}}));
  t.b.num_ac = -1;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(testac(&t.b, 'q'), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\n#DEBUG: There is something wrong with testac()!");
}

TEST(Setac, TheModifierIsComposedIntoEveryProposal) {
  candidates t;
  t.b.modifier = MOD_DIAERESIS;
  setac(&t.b, 'a', 100);
  EXPECT_EQ(t.b.c, 0xE4);
  EXPECT_EQ(testac(&t.b, 0xE4), 100);
  // A space as modifier means there is nothing to compose, so the letter stays as it is.
  t.b.modifier = CODE_SPACE;
  setac(&t.b, 'o', 90);
  EXPECT_EQ(testac(&t.b, 'o'), 90);
}

TEST(Setac, TheCharacterFilterVetoesProposals) {
  struct {
    const char *filter;
    int code;
    bool kept;
  } cases[] = {
      {"0-9", 'O', false},   {"0-9", '0', true},     {"axz", 'm', false},  {"axz", 'x', true},
      {"a-z\\-", '-', true}, {"a-z\\-", 'A', false}, {"a-z", 0xE4, false},
  };
  for (const auto &c : cases) {
    // A new box for each row keeps an earlier proposal from hiding a veto.
    candidates t;
    t.job.cfg.char_filter = c.filter;
    setac(&t.b, c.code, 100);
    EXPECT_EQ(testac(&t.b, c.code) == 100, c.kept) << c.filter << " " << c.code;
  }
}

// A '-' forms a range only between two characters; at either end of the set it matches nothing,
// not even itself, and a backslash makes it an ordinary member. A lone backslash at the end is
// ignored. With signed bytes 0xE0 to 0xE9 are -32 to -23, so 0xE4, which is -28, lies inside,
// while a range from 'a' (97) to -23 is empty.
TEST(MyStrchr, Syntax) {
  struct {
    const char *set;
    int ch;
    int member;
  } cases[] = {
      {nullptr, 'a', 0},
      {"abc", 'b', 1},
      {"a-z0-9", 'q', 1},
      {"a-z0-9", '5', 1},
      {"a-z0-9", '-', 0},
      {"a-z0-9", 'A', 0},
      {"-az", '-', 0},
      {"-az", 'b', 0},
      {"az-", 'b', 0},
      {"a\\-z", 'b', 0},
      {"a\\-z", '-', 1},
      {"\\\\x", '\\', 1},
      {"x\\", '\\', 0},
      {"a-c", 'c', 1},
      {"a-c", 'a', 1},
      // Bytes above 127 compare as negative: a range across 127 holds nothing.
      {"a-\xe9", 'b', 0},
      {"\xe0-\xe9", 0xE4, 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(my_strchr(c.set, c.ch), c.member) << (c.set ? c.set : "null") << " " << c.ch;
}

}  // namespace
}  // namespace tavu
