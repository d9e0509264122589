// Scripts that ask the headless runner for more than it holds are refused with a message
// naming the line, before they are allocated.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/headless_run.h"
#include "app/headless_script.h"

namespace stakblok {
namespace {

std::string Refusal(const std::string& text) {
  std::istringstream in(text);
  try {
    ReadScript(in);
  } catch (const BadInput& problem) {
    return problem.what();
  }
  return "taken";
}

// A few lines of "key a 10000" are a flood the runner takes; a hundred and one are too many.
TEST(HostileScriptTest, AScriptAsksForAtMostAMillionKeys) {
  std::string lines;
  for (int line = 0; line < 100; ++line) {
    lines += "key a 10000\n";
  }
  std::istringstream hundred(lines);
  EXPECT_EQ(ReadScript(hundred).steps.size(), 1'000'000u);
  EXPECT_EQ(Refusal(lines + "key a 10000\n"), "line 101: more than 1000000 keys and outputs");
}

TEST(HostileScriptTest, AnEndlessLineIsRefused) {
  EXPECT_EQ(Refusal("wait 1\n# " + std::string(1'000'000, '#')),
            "line 2: a line of more than 1000000 characters");
  EXPECT_EQ(RunHeadlessCommandLine({"--script", "/dev/zero"}, [](Program&) {}), 2);
}

}  // namespace
}  // namespace stakblok
