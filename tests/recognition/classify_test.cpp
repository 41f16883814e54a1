/*
 * Reads one rendered a twice with whatletter, first with the page's run counter untouched and then
 * with it far over budget.
 */
#include "recognition/classify.h"

#include <gtest/gtest.h>

#include "tests/support/glyphs.h"

namespace tavu {
namespace {

using testing::rendered;

constexpr int CS = 160;

TEST(Whatletter, ClassifiesNothingOnceThePageHasSpentItsBudget) {
  for (bool spent : {false, true}) {
    SCOPED_TRACE(spent);
    auto g = rendered("NimbusSans-Regular-14", 'a');
    ASSERT_TRUE(g);
    // Far beyond what any page takes.
    if (spent) g->fixture.job.tmp.cascade_runs = 1LL << 40;
    const box before = g->b;
    const code_t code = whatletter(&g->b, CS, 0);
    // The first round proves this glyph readable and its runs counted, so the refusal below comes
    // from the counter alone.
    if (!spent) {
      EXPECT_EQ(code, 'a');
      EXPECT_GT(g->fixture.job.tmp.cascade_runs, 0);
      continue;
    }
    EXPECT_EQ(code, CODE_UNKNOWN);
    EXPECT_EQ(g->b.num_ac, 0);
    EXPECT_EQ(g->b.c, CODE_UNKNOWN);
    EXPECT_EQ(g->b.y0, before.y0);
  }
}

}  // namespace
}  // namespace tavu
