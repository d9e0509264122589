// The stakblok-headless program itself, run as a separate process in a folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temporary_folder.h"

namespace stakblok {
namespace {

// Googletest builds a new fixture for each test, so each one starts in an empty folder of its own.
// The helpers resolve names against that folder, which is how a test finds the files the separate
// process left behind.
class HeadlessBinaryTest : public testing::Test {
 protected:
  std::string File(const std::string& name) const { return (folder_.Path() / name).string(); }

  std::string Read(const std::string& name) const {
    // Binary mode keeps carriage returns as they are. A file that does not exist reads as an empty
    // string, so a missing output shows up as a failed search or comparison.
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Runs the program in the folder with `arguments` (shell words), after the shell commands
  // `before`; standard error goes to errors.txt. Returns the exit status.
  int Run(const std::string& arguments, const std::string& before = "true") const {
    // The paths are in single quotes so that blanks in them do no harm, while `arguments` stays
    // unquoted so that a test can pass redirections such as "<script.txt". The steps are joined by
    // &&: if `cd` or `before` fails, the program does not start and that failure's status comes
    // back. The redirection truncates errors.txt, so it holds the messages of the latest run only.
    const std::string command = "cd '" + folder_.Path().string() + "' && " + before + " && '" +
                                STAKBLOK_HEADLESS "' " + arguments + " 2>errors.txt";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit status. A shell ended by a signal becomes -1,
    // which none of the tests expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TemporaryFolder folder_;
};

TEST_F(HeadlessBinaryTest, RunsTheProgramInTheWorkingDirectory) {
  // The stream is a temporary, destroyed at the end of the statement, so the script is flushed and
  // closed before the program opens it.
  std::ofstream(File("script.txt")) << "wait 5\n";
  ASSERT_EQ(Run("--script script.txt --text menu.txt --clock 09:15:00.00"), 0)
      << Read("errors.txt");
  // No option names this file: the program creates it by itself in its working directory.
  EXPECT_TRUE(std::filesystem::exists(File("stakblok.dat")));
  EXPECT_NE(Read("menu.txt").find("Play the Game"), std::string::npos) << Read("menu.txt");
}

TEST_F(HeadlessBinaryTest, ABadCommandLineOrScriptEndsWithStatusTwo) {
  EXPECT_EQ(Run("--speed 3"), 2);
  EXPECT_NE(Read("errors.txt").find("unknown option --speed"), std::string::npos);

  std::ofstream(File("script.txt")) << "wait 1\nwait soon\n";
  // The script name "-" stands for standard input, which the shell fills from the file. The fault
  // is in the second line, and the message has to say so.
  EXPECT_EQ(Run("--script - <script.txt"), 2);
  EXPECT_NE(Read("errors.txt").find("line 2: bad number \"soon\""), std::string::npos)
      << Read("errors.txt");
  // Neither refused run got as far as creating the settings file.
  EXPECT_FALSE(std::filesystem::exists(File("stakblok.dat")));
}

// An ignored signal stays ignored in the program the shell starts. Without the trap, passing the
// size limit would kill the process with SIGXFSZ; with it, the write fails with "File too large"
// and the program can report that and exit with status 1.
TEST_F(HeadlessBinaryTest, AnOutputThatCannotBeWrittenLeavesTheFileThatWasThere) {
  // Files may grow to 1 KiB at most: the picture and the dump do not fit.
  const std::string smallFiles = "trap '' XFSZ && ulimit -f 1";
  for (const std::string option : {"--screenshot", "--dump"}) {
    // Each round starts from the same known content, so an output that was truncated or partly
    // written shows in the comparison below.
    std::ofstream(File("out")) << "the player's own";
    EXPECT_EQ(Run(option + " out", smallFiles), 1) << option;
    EXPECT_EQ(Read("out"), "the player's own") << option;
    const std::string errors = Read("errors.txt");
    EXPECT_NE(errors.find("cannot write out: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(": File too large"), std::string::npos) << errors;
    std::size_t files = 0;
    // Counting the entries finds a leftover file whatever its name. The total is the same in both
    // rounds because the second reuses the names of the first.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      ++files;
    }
    EXPECT_EQ(files, 3u) << "out, errors.txt and stakblok.dat, and no fresh file left";
  }
}

TEST_F(HeadlessBinaryTest, ADeviceIsWrittenIntoAndNeverReplaced) {
  // Opening /dev/full succeeds but writing to it fails with "no space left", so the error arises
  // while writing.
  EXPECT_EQ(Run("--screenshot /dev/full --text /dev/null"), 1);
  EXPECT_NE(Read("errors.txt").find("cannot write /dev/full"), std::string::npos)
      << Read("errors.txt");
  struct stat device {};
  ASSERT_EQ(::stat("/dev/full", &device), 0);
  // Putting a finished file in the place of the name would leave a regular file here, not a
  // character device.
  EXPECT_TRUE(S_ISCHR(device.st_mode));
  EXPECT_EQ(Run("--text /dev/null"), 0) << Read("errors.txt");
}

TEST_F(HeadlessBinaryTest, AScriptThatCannotBeReadIsABadCommandLineThatSaysWhy) {
  // A folder needs its own case because Linux lets a folder be opened for reading and fails only
  // at the read.
  std::filesystem::create_directory(File("scripts"));
  for (const auto& [name, reason] : {std::pair{"scripts", "it is a folder"},
                                     std::pair{"missing", "No such file or directory"}}) {
    EXPECT_EQ(Run(std::string("--script ") + name), 2);
    EXPECT_NE(
        Read("errors.txt").find(std::string("cannot read the script ") + name + ": " + reason),
        std::string::npos)
        << Read("errors.txt");
  }
}

TEST_F(HeadlessBinaryTest, SettingsNamesTheFileToUseInsteadOfTheFolders) {
  // The waits place the keys at moments when the program is ready for them; the last one gives it
  // time to act on Escape before the script ends.
  std::ofstream(File("script.txt")) << "wait 6\nkey Down\nkey Enter\nwait 9\nkey Up\nkey Right\n"
                                       "key Escape\nwait 1\n";
  ASSERT_EQ(Run("--script script.txt --settings bot.dat"), 0) << Read("errors.txt");
  // The whole file is compared byte for byte, blanks and the final carriage return and line feed
  // included, so a change to one field or to the layout fails here.
  EXPECT_EQ(Read("bot.dat"), " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 4 \r\n");
  EXPECT_FALSE(std::filesystem::exists(File("stakblok.dat")));

  EXPECT_EQ(Run("--help >usage.txt"), 0);
  EXPECT_NE(Read("usage.txt").find("[--settings FILE]"), std::string::npos);
  EXPECT_NE(Read("usage.txt").find("stakblok.dat in the current folder"), std::string::npos);
}

}  // namespace
}  // namespace stakblok
