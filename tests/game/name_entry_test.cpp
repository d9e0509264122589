/*
 * Checks how a typed line becomes a record name, first as a plain text rule and then through the
 * prompt on a simulated screen. NameFromLine gives no value for a line to refuse, which differs
 * from an empty name, and AskRecordName then prompts again.
 */
#include "game/name_entry.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace stakblok {
namespace {

// The literal is split because a hex escape takes every hex digit after it, so the b of "but"
// would join \x82.
const std::string kRefusal =
    "Recommencer depuis le d\x82"
    "but";

struct NameCase {
  const char* line;
  std::optional<std::string> name;
};

TEST(NameFromLineTest, TheTextRulesOfTheRecordEntry) {
  const NameCase cases[] = {
      {"Ann", "Ann"},
      {" \t Ann Lee  ", "Ann Lee"},
      {"", ""},
      {"  \t ", ""},
      {"\"  Ann \"", "  Ann "},
      {"\"Ann\" \t ", "Ann"},
      {"\"Ann Lee", "Ann Lee"},
      {"\"\"", ""},
      {"Ann \"Lee\"", "Ann \"Lee\""},
      {"\"Ann\" Lee", std::nullopt},
      {"Lee, Ann", std::nullopt},
      {"\"Lee, Ann\"", std::nullopt},
      {"\"Lee\", Ann", std::nullopt},
      {"Lee,", std::nullopt},
  };
  for (const NameCase& tested : cases) {
    EXPECT_EQ(NameFromLine(tested.line), tested.name) << "line [" << tested.line << "]";
  }
}

// Only the first prompt keeps the caller's column 5; each repeat starts at column 1 below the
// message.
TEST(AskRecordNameTest, ARefusedLineIsAskedAgainBelowTheMessage) {
  Scenario scenario;
  scenario.Type(1, "Lee, Ann\r");
  scenario.Type(2, "\"Lee\"x\r");
  scenario.Type(3, "  Ann  \r");
  std::string name;
  EXPECT_EQ(scenario.Run([&name](Program& program) {
    program.platform.Locate(9, 5);
    name = AskRecordName(program);
  }),
            Scenario::Ending::kReturned);
  EXPECT_EQ(name, "Ann");
  EXPECT_EQ(scenario.Row(9), "    >>Lee, Ann");
  EXPECT_EQ(scenario.Row(10), kRefusal);
  EXPECT_EQ(scenario.Row(11), ">>\"Lee\"x");
  EXPECT_EQ(scenario.Row(12), kRefusal);
  EXPECT_EQ(scenario.Row(13), ">>  Ann");
  EXPECT_EQ(scenario.GetPlatform().CursorRow(), 14);
}

}  // namespace
}  // namespace stakblok
