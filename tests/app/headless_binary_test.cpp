// The stakblok-headless program itself, run as a separate process in a folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temporary_folder.h"

namespace stakblok {
namespace {

class HeadlessBinaryTest : public testing::Test {
 protected:
  std::string File(const std::string& name) const { return (folder_.Path() / name).string(); }

  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Runs the program in the folder with `arguments` (shell words); standard error goes to
  // errors.txt. Returns the exit status.
  int Run(const std::string& arguments) const {
    const std::string command = "cd '" + folder_.Path().string() + "' && '" STAKBLOK_HEADLESS "' " +
                                arguments + " 2>errors.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TemporaryFolder folder_;
};

TEST_F(HeadlessBinaryTest, RunsTheProgramInTheWorkingDirectory) {
  std::ofstream(File("script.txt")) << "wait 5\n";
  ASSERT_EQ(Run("--script script.txt --text menu.txt --clock 09:15:00.00"), 0)
      << Read("errors.txt");
  EXPECT_TRUE(std::filesystem::exists(File("stakblok.dat")));
  EXPECT_NE(Read("menu.txt").find("Play the Game"), std::string::npos) << Read("menu.txt");
}

TEST_F(HeadlessBinaryTest, ABadCommandLineOrScriptEndsWithStatusTwo) {
  EXPECT_EQ(Run("--speed 3"), 2);
  EXPECT_NE(Read("errors.txt").find("unknown option --speed"), std::string::npos);

  std::ofstream(File("script.txt")) << "wait 1\nwait soon\n";
  EXPECT_EQ(Run("--script - <script.txt"), 2);
  EXPECT_NE(Read("errors.txt").find("line 2: bad number \"soon\""), std::string::npos)
      << Read("errors.txt");
  EXPECT_FALSE(std::filesystem::exists(File("stakblok.dat")));
}

}  // namespace
}  // namespace stakblok
