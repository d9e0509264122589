/*
 * Feeds text to the script reader and the clock reader and compares what they return or the
 * message of the BadInput they throw. Waits make no steps of their own: they move the script's
 * time forward, and each later key or output carries the time reached so far, in microseconds.
 * Steps are turned into short strings first, so that a whole script can be compared at once and a
 * mismatch is readable.
 */
#include "app/headless_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/headless_options.h"
#include "platform/key_names.h"

namespace stakblok {
namespace {

// "<microseconds> key <bytes>" or "<microseconds> <output kind> <file>".
std::string Describe(const ScriptStep& step) {
  std::string text = std::to_string(step.at);
  if (const auto* press = std::get_if<KeyPress>(&step.action)) {
    // The key may begin with a zero byte; joining std::string values keeps it.
    return text + " key " + press->key;
  }
  // A step is either a key press or an output request; with anything else std::get would throw and
  // fail the test.
  const auto& request = std::get<OutputRequest>(step.action);
  // Indexed by the numeric value of the kind, so the names must stay in the order of the
  // enumeration.
  const char* kinds[] = {"shot", "dump", "text", "sound-log"};
  return text + " " + kinds[static_cast<int>(request.kind)] + " " + request.file.string();
}

std::vector<std::string> Describe(const Script& script) {
  std::vector<std::string> steps;
  for (const ScriptStep& step : script.steps) {
    steps.push_back(Describe(step));
  }
  return steps;
}

// The odd lines check the comment rule: "#" right after `key` is the key itself, and in a typed
// text it is a character, while elsewhere it starts a comment. Leading blanks, an empty line and a
// carriage return at the end of a line are passed over.
TEST(HeadlessScriptTest, ReadsEveryCommandAtTheTimeTheScriptHasReached) {
  std::istringstream in(
      "# a comment\n"
      "  wait 1.5   # then the keys\n"
      "key Enter\n"
      "key Down 2\n"
      "key # 2 # the key named \"#\"\n"
      "key \xC3\xA9\n"
      "type Zo\xC3\xA9 1#\r\n"
      "\n"
      "shot out.png\n"
      "dump d.bin # the pixels\n"
      "text t.txt\n"
      "wait .25\n"
      "key Left\n"
      "wait 2.\n");
  const Script script = ReadScript(in);
  // A repeat count gives one step per press, and `type` gives one per character. The two UTF-8
  // bytes of \xC3\xA9 become the single byte \x82. Keys with a leading zero byte are built with an
  // explicit length, since a plain literal would end at that byte.
  const std::vector<std::string> expected = {"1500000 key \r",
                                             "1500000 key " + std::string("\0P", 2),
                                             "1500000 key " + std::string("\0P", 2),
                                             "1500000 key #",
                                             "1500000 key #",
                                             "1500000 key \x82",
                                             "1500000 key Z",
                                             "1500000 key o",
                                             "1500000 key \x82",
                                             "1500000 key  ",
                                             "1500000 key 1",
                                             "1500000 key #",
                                             "1500000 shot out.png",
                                             "1500000 dump d.bin",
                                             "1500000 text t.txt",
                                             "1750000 key " + std::string("\0K", 2)};
  EXPECT_EQ(Describe(script), expected);
  // 1.5 + 0.25 + 2 = 3.75 s. The last wait has no step after it but still moves the end of the
  // script.
  EXPECT_EQ(script.end, 3'750'000);
}

TEST(HeadlessScriptTest, NamesEveryKey) {
  std::istringstream in(
      "key Escape\nkey Space\nkey Tab\nkey Backspace\nkey Up\nkey Right\nkey ?\nkey F2\n");
  EXPECT_EQ(Describe(ReadScript(in)),
            (std::vector<std::string>{
                "0 key \x1b", "0 key  ", "0 key \t", "0 key \b", "0 key " + std::string("\0H", 2),
                "0 key " + std::string("\0M", 2), "0 key ?", "0 key " + std::string("\0<", 2)}));
  // Goes through the reader's own table, so a name added there is checked without a change here.
  for (const NamedKey& named : kNamedKeys) {
    std::istringstream line("key " + std::string(named.name) + "\n");
    EXPECT_EQ(Describe(ReadScript(line)), std::vector<std::string>{"0 key " + named.key});
  }
}

struct BadLine {
  std::string line;
  std::string problem;
};

class HeadlessScriptBadLineTest : public testing::TestWithParam<BadLine> {};

TEST_P(HeadlessScriptBadLineTest, IsRejectedNamingItsLine) {
  // The bad line comes third, after a good command and a comment, so the number in the message
  // shows that comment lines count. The good line after it does not save the script.
  std::istringstream in("wait 1\n# fine so far\n" + GetParam().line + "\nkey Enter\n");
  try {
    ReadScript(in);
    ADD_FAILURE() << "accepted " << GetParam().line;
  } catch (const BadInput& problem) {
    EXPECT_EQ(std::string(problem.what()), "line 3: " + GetParam().problem);
  }
}

// The cases mark the limits of the grammar: command names are case-sensitive, numbers take digits
// and at most one point but no exponent, repeat counts start at 1 and must not overflow, and words
// beyond those a command takes are refused. In "text # no name" the comment is removed first,
// which leaves no file name.
INSTANTIATE_TEST_SUITE_P(
    Lines, HeadlessScriptBadLineTest,
    testing::Values(
        BadLine{"jump 3", "unknown command \"jump\""},
        BadLine{"Wait 1", "unknown command \"Wait\""},
        BadLine{"wait", "wait needs a number of seconds"},
        BadLine{"wait 1.2.3", "bad number \"1.2.3\""}, BadLine{"wait 1e3", "bad number \"1e3\""},
        BadLine{"wait .", "bad number \".\""},
        BadLine{"wait -1.5", "a wait cannot be negative: \"-1.5\""},
        BadLine{"wait 99999999", "wait too long: \"99999999\""},
        BadLine{"wait 1 2", "extra word \"2\""}, BadLine{"key", "key needs a key name"},
        BadLine{"key Enterr", "unknown key \"Enterr\""}, BadLine{"key ab", "unknown key \"ab\""},
        BadLine{"key \x01", "unknown key \"\x01\""},
        BadLine{"key \xE2\x82\xAC", "unknown key \"\xE2\x82\xAC\""},
        BadLine{"key Up 0", "bad number \"0\""}, BadLine{"key Up 2x", "bad number \"2x\""},
        BadLine{"key Up 99999999999", "bad number \"99999999999\""},
        BadLine{"key Up 3 4", "extra word \"4\""}, BadLine{"type", "type needs a text"},
        BadLine{"shot", "shot needs a file name"},
        BadLine{"text # no name", "text needs a file name"},
        BadLine{"dump a.bin b.bin", "extra word \"b.bin\""}));

TEST(HeadlessScriptTest, AScriptCannotRunForAges) {
  std::string script;
  // The waits add up to 1,000,998,999 s, and the script is refused like one with a bad line.
  for (int i = 0; i < 1001; ++i) {
    script += "wait 999999\n";
  }
  std::istringstream in(script);
  EXPECT_THROW(ReadScript(in), BadInput);
}

TEST(HeadlessClockTest, ReadsHoursMinutesSecondsAndHundredths) {
  EXPECT_EQ(ReadClock("00:00:00.00"), 0);
  // 12 * 3600 s, in microseconds.
  EXPECT_EQ(ReadClock("12:00:00.00"), 43'200'000'000);
  EXPECT_EQ(ReadClock("23:59:59.99"), 86'399'990'000);
  // The hundredths may be left out altogether: 7 * 3600 + 8 * 60 + 9 = 25,689 s. One digit of
  // them, as in "12:00:00.0" below, is refused.
  EXPECT_EQ(ReadClock("07:08:09"), 25'689'000'000);
  // Each field has a fixed width and range, and the separators must match exactly. A trailing
  // blank is refused, not trimmed.
  for (const char* bad : {"24:00:00.00", "12:60:00.00", "12:00:60.00", "1:00:00.00", "12:00:00.0",
                          "12:00:00,00", "12-00-00.00", "ab:cd:ef.gh", "", "12:00:00.00 "}) {
    EXPECT_THROW(ReadClock(bad), BadInput) << bad;
  }
}

}  // namespace
}  // namespace stakblok
