/*
 * Checks compose, which joins a base character and a modifier into one character code, and the
 * messages it writes to stderr on the way. The cases are tables of base, modifier and expected
 * code; compose_stderr makes one call under capture and hands back the text as its value and the
 * code through a reference. The global warn decides whether pairs without an entry are reported:
 * the plain tests run with it off, and the fixture ComposeWarn turns it on for one test at a time.
 */
#include "output/compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pixel.h"

namespace tavu {
namespace {

// Besides accents, compose takes plain characters as modifiers: 34 acts as the diaeresis, 39 as
// the acute accent and 69, an 'E', like MOD_LIGATURE_E, while 0 and 32 leave the base as it is.
// 1234 has no meaning to compose and shows up in messages as 04d2.
constexpr int MOD_NONE = 0;
constexpr int MOD_SPACE = 32;
constexpr int MOD_QUOTATION_MARK = 34;
constexpr int MOD_APOSTROPHE = 39;
constexpr int MOD_LIGATURE_CAPITAL_E = 69;
constexpr int MOD_UNDEFINED = 1234;

constexpr int CAPITAL_AE = 198;
constexpr int SMALL_AE = 230;
constexpr int DOTLESS_I = 305;

// Has no line end, so a report about the same pair follows on the same line.
const char APOSTROPHE_MESSAGE[] = "COMPOSE: got APOSTROPHE instead of ACUTE_ACCENT";

struct compose_case {
  int main;
  int modifier;
  int expected;
};

struct message_case {
  int main;
  int modifier;
  int expected;
  std::string message;
};

// Runs compose and returns what it wrote to stderr.
std::string compose_stderr(int main, int modifier, int &result) {
  testing::internal::CaptureStderr();
  result = compose(main, modifier);
  return testing::internal::GetCapturedStderr();
}

// Runs under whatever value of warn the calling test has set. An empty message in a case demands
// silence.
void expect_messages(const std::vector<message_case> &cases) {
  for (const message_case &c : cases) {
    int result = 0;
    const std::string message = compose_stderr(c.main, c.modifier, result);
    EXPECT_EQ(result, c.expected) << "compose(" << c.main << ", " << c.modifier << ")";
    EXPECT_EQ(message, c.message) << "compose(" << c.main << ", " << c.modifier << ")";
  }
}

// TearDown sets warn back to 0, which the Compose tests rely on when they run later in the same
// process.
class ComposeWarn : public testing::Test {
 protected:
  void SetUp() override { warn = 1; }
  void TearDown() override { warn = 0; }
};

// The expected numbers are Unicode code points, so 'A' with a diaeresis is 196. Punctuation
// composes as well: a comma with a dot above becomes a semicolon, a full stop a colon.
TEST(Compose, EachModifierFamilyWithoutMessages) {
  const compose_case cases[] = {
      {'A', MOD_DIAERESIS, 196},
      {'y', MOD_DIAERESIS, 255},
      {'Y', MOD_QUOTATION_MARK, 376},
      {'e', MOD_ACUTE_ACCENT, 233},
      {'Z', MOD_ACUTE_ACCENT, 377},
      {CAPITAL_AE, MOD_ACUTE_ACCENT, 508},
      {SMALL_AE, MOD_ACUTE_ACCENT, 509},
      {'J', MOD_CIRCUMFLEX_ACCENT, 308},
      {'w', MOD_CIRCUMFLEX_ACCENT, 373},
      {'n', MOD_GRAVE_ACCENT, 505},
      {'u', MOD_GRAVE_ACCENT, 249},
      {'N', MOD_TILDE, 209},
      {'u', MOD_TILDE, 361},
      {' ', MOD_MACRON, 713},
      {'y', MOD_MACRON, 563},
      {CAPITAL_AE, MOD_MACRON, 482},
      {'C', MOD_CEDILLA, 199},
      {'c', MOD_CEDILLA, 231},
      {'A', MOD_CARON, 461},
      {'z', MOD_CARON, 382},
      {'G', MOD_BREVE, 286},
      {'u', MOD_BREVE, 365},
      {',', MOD_DOT_ABOVE, ';'},
      {'.', MOD_DOT_ABOVE, ':'},
      {'I', MOD_DOT_ABOVE, 304},
      {DOTLESS_I, MOD_DOT_ABOVE, 'i'},
      {'A', MOD_RING_ABOVE, 197},
      {'u', MOD_RING_ABOVE, 367},
      {'O', MOD_LIGATURE_E, 338},
      {'a', MOD_LIGATURE_CAPITAL_E, 230},
      {'p', MOD_GREEK, 960},
      {'&', MOD_GREEK, 962},
      {'S', MOD_GREEK, 931},
      {'s', MOD_GREEK, 963},
      {'w', MOD_GREEK, 969},
      // A zero stands for O wherever O has an entry, and only there.
      {'0', MOD_DIAERESIS, 214},
      {'0', MOD_ACUTE_ACCENT, 211},
      {'0', MOD_CARON, 465},
      {'0', MOD_DOT_ABOVE, 558},
      {'0', MOD_LIGATURE_E, 338},
      {'0', MOD_GREEK, 927},
      {'0', MOD_RING_ABOVE, '0'},
      // No modifier.
      {'e', MOD_NONE, 'e'},
      {0xE9, MOD_SPACE, 0xE9},
      // Undefined pairs stay as they are while warn is off.
      {'q', MOD_ACUTE_ACCENT, 'q'},
      {'j', MOD_GREEK, 'j'},
      // Unknown cells and pictures never take a modifier.
      {CODE_UNKNOWN, MOD_ACUTE_ACCENT, CODE_UNKNOWN},
      {CODE_PICTURE, MOD_UNDEFINED, CODE_PICTURE},
  };
  for (const compose_case &c : cases) {
    int result = 0;
    // The text must be empty too, so a pair that gives the right code but writes something fails.
    EXPECT_EQ(compose_stderr(c.main, c.modifier, result), "")
        << "compose(" << c.main << ", " << c.modifier << ")";
    EXPECT_EQ(result, c.expected) << "compose(" << c.main << ", " << c.modifier << ")";
  }
}

// These messages do not depend on warn. An apostrophe is reported and then treated as the acute
// accent, so 'a' still gives 225; 'q' has no such entry and stays 'q' without a second message. A
// modifier that compose does not know leaves the base unchanged.
TEST(Compose, MessagesWrittenWhileWarnIsOff) {
  expect_messages({
      {'a', MOD_APOSTROPHE, 225, APOSTROPHE_MESSAGE},
      {'0', MOD_APOSTROPHE, 211, APOSTROPHE_MESSAGE},
      {'q', MOD_APOSTROPHE, 'q', APOSTROPHE_MESSAGE},
      {'x', MOD_UNDEFINED, 'x', " COMPOSE: modifier 04d2 not defined\n"},
      {0xE9, 'x', 0xE9, " COMPOSE: modifier 0078 not defined\n"},
  });
}

// The base is printed as four hex digits, 'b' being 0062. A zero is reported under its own code
// 0030, although it was looked up as O. 'q' with an apostrophe brings both messages in one line.
// The last two cases check that defined pairs and unknown cells stay silent even now.
TEST_F(ComposeWarn, UndefinedPairsAreReported) {
  expect_messages({
      {'b', MOD_DIAERESIS, 'b', " COMPOSE: DIAERESIS+0062 (b) not defined\n"},
      {'b', MOD_QUOTATION_MARK, 'b', " COMPOSE: DIAERESIS+0062 (b) not defined\n"},
      {'q', MOD_ACUTE_ACCENT, 'q', " COMPOSE: ACUTE_ACCENT+0071 not defined\n"},
      {'q', MOD_APOSTROPHE, 'q',
       std::string(APOSTROPHE_MESSAGE) + " COMPOSE: ACUTE_ACCENT+0071 not defined\n"},
      {'b', MOD_CIRCUMFLEX_ACCENT, 'b', " COMPOSE: CIRCUMFLEX_ACCENT+0062 not defined\n"},
      {'b', MOD_GRAVE_ACCENT, 'b', " COMPOSE: GRAVE_ACCENT+0062 not defined\n"},
      {'b', MOD_TILDE, 'b', " COMPOSE: TILDE+0062 not defined\n"},
      {'b', MOD_MACRON, 'b', " COMPOSE: MACRON+0062 not defined\n"},
      {'b', MOD_CEDILLA, 'b', " COMPOSE: CEDILLA+0062 not defined\n"},
      {'b', MOD_CARON, 'b', " COMPOSE: CARON+0062 not defined\n"},
      {'b', MOD_BREVE, 'b', " COMPOSE: BREVE+0062 not defined\n"},
      {'b', MOD_DOT_ABOVE, 'b', " COMPOSE: DOT_ABOVE+0062 not defined\n"},
      {'0', MOD_RING_ABOVE, '0', " COMPOSE: RING_ABOVE+0030 not defined\n"},
      {'b', MOD_LIGATURE_E, 'b', " COMPOSE: 0062+e/E not defined\n"},
      {'b', MOD_LIGATURE_CAPITAL_E, 'b', " COMPOSE: 0062+e/E not defined\n"},
      {'j', MOD_GREEK, 'j', " COMPOSE: GREEK 006a not defined\n"},
      {'x', MOD_UNDEFINED, 'x', " COMPOSE: modifier 04d2 not defined\n"},
      {'e', MOD_ACUTE_ACCENT, 233, ""},
      {CODE_UNKNOWN, MOD_ACUTE_ACCENT, CODE_UNKNOWN, ""},
  });
}

// The warning about the base comes before the lookup, so it appears even when the pair composes,
// as 00c6 with the acute accent does, and stands ahead of a report of a missing entry. 127 is the
// highest base without it. With no modifier nothing is written, whatever the base.
TEST_F(ComposeWarn, BasesAbove127AreReported) {
  expect_messages({
      {CAPITAL_AE, MOD_ACUTE_ACCENT, 508, "# Warning compose 00b4 + 00c6>127\n"},
      {0x263A, MOD_CARON, 0x263A,
       "# Warning compose 02c7 + 263a>127\n COMPOSE: CARON+263a not defined\n"},
      {0xE9, MOD_UNDEFINED, 0xE9,
       "# Warning compose 04d2 + 00e9>127\n COMPOSE: modifier 04d2 not defined\n"},
      {128, MOD_NONE, 128, ""},
      {0xE9, MOD_SPACE, 0xE9, ""},
      {127, MOD_GREEK, 127, " COMPOSE: GREEK 007f not defined\n"},
  });
}

}  // namespace
}  // namespace tavu
