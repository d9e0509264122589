// Damaged and hostile settings files, one table: each start of the program ends in the
// described behaviour (the menu is shown and the line it writes reads back to the same line at
// the next start) or in a clear fatal message with the file left as it was, never in a crash,
// a hang or an allocation that grows with the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "memory_use.h"
#include "platform/keys.h"
#include "platform/text_encoding.h"
#include "support/posix_test_files.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kAccessDenied = Cp437FromUtf8("Accès refusé");
const std::string kPastTheEnd = Cp437FromUtf8("Entrée hors des limites du fichier");
constexpr long kMostGrowthKilobytes = 16 * 1024;
constexpr off_t kTerabyte = off_t{1} << 40;

// What a start of the program does with the file: the menu, the record screen, the options
// screen, the menu again, and Escape; or a fatal error, whose report the first key ends.
struct Start {
  Scenario::Ending ending;
  std::string fatal;
  bool screensShown = false;  // the record screen and the options screen were on the way
};

Start StartProgram(const fs::path& file) {
  Scenario scenario;
  scenario.GetProgram().dataFile = file;
  const std::vector<std::pair<double, std::string>> session = {
      {8, keys::kDown},   {8, keys::kDown},    {8, keys::kDown},
      {8, keys::kEnter},  {20, keys::kEscape}, {22, keys::kDown},
      {22, keys::kEnter}, {35, keys::kEscape}, {37, keys::kEscape}};
  for (const auto& [at, key] : session) {
    scenario.Key(at, key);
  }
  bool recordShown = false;
  bool optionsShown = false;
  scenario.At(19, [&] { recordShown = scenario.Row(1).ends_with("<+> High Score <+>"); });
  scenario.At(34, [&] { optionsShown = scenario.Row(1).ends_with("<+> Options <+>"); });
  const Scenario::Ending ending = scenario.Run(60);
  return {ending, scenario.FatalMessage(), recordShown && optionsShown};
}

// The unprivileged user's view of the start, when the case needs permission bits to count.
Start StartUnprivileged(const fs::path& file) {
  const auto outcome = RunUnprivileged([&file] {
    const Start start = StartProgram(file);
    return start.ending == Scenario::Ending::kFatal ? "fatal " + start.fatal
           : start.screensShown                     ? "started"
                                                    : "started without its screens";
  });
  if (!outcome) {
    ADD_FAILURE() << "cannot run the program as the unprivileged user";
    return {Scenario::Ending::kStopped, ""};
  }
  if (outcome->starts_with("started")) {
    return {Scenario::Ending::kReturned, "", *outcome == "started"};
  }
  return {Scenario::Ending::kFatal, outcome->substr(6)};
}

struct DamagedCase {
  std::string what;
  // Puts the damage in place: `file` is stakblok.dat in an empty folder, `elsewhere` a path in
  // another one.
  std::function<void(const fs::path& file, const fs::path& elsewhere)> make;
  // The fatal message, or empty when the program starts.
  std::string fatal;
  // When it starts: the line the menu writes; empty for any line that reads back to itself.
  std::string written;
  bool unprivileged = false;
  // The file read and written is `elsewhere`, reached through a link that stays or a second
  // name.
  bool throughLink = false;
};

std::function<void(const fs::path&, const fs::path&)> Holding(std::string bytes) {
  return [bytes](const fs::path& file, const fs::path&) { WriteBytes(file, bytes); };
}

// `head`, then NUL bytes up to a terabyte, as a sparse file.
std::function<void(const fs::path&, const fs::path&)> TerabyteAfter(std::string head) {
  return [head](const fs::path& file, const fs::path&) {
    WriteBytes(file, head);
    ASSERT_EQ(::truncate(file.c_str(), kTerabyte), 0);
  };
}

// `bytes` in a file that neither it nor its folder may be written by the unprivileged user.
std::function<void(const fs::path&, const fs::path&)> ReadOnly(std::string bytes) {
  return [bytes](const fs::path& file, const fs::path&) {
    WriteBytes(file, bytes);
    GiveToUnprivileged(file.parent_path());
    fs::permissions(file, fs::perms(0444));
    fs::permissions(file.parent_path(), fs::perms(0555));
  };
}

std::string Garbage(unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(4096, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random() & 0xFF);
  }
  return bytes;
}

std::vector<DamagedCase> DamagedCases() {
  const std::string longName(10'000, 'n');
  std::vector<DamagedCase> cases = {
      {"empty", Holding(""), "", kDefaultLine},
      {"binary garbage", Holding(Garbage(1)), "", ""},
      {"more binary garbage", Holding(Garbage(2)), "", ""},
      {"only NUL bytes", Holding(std::string(57, '\0')), kPastTheEnd, ""},
      {"NUL bytes for a number and in the name",
       Holding(" \0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Kor\0vash, 1854 , 3 \r\n"s), "",
       " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Kor\0vash, 1854 , 3 \r\n"s},
      {"a terabyte after the line", TerabyteAfter(kDefaultLine), "", kDefaultLine},
      {"a terabyte in an unclosed quoted name",
       TerabyteAfter(" 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,\""), kPastTheEnd, ""},
      {"a first line longer than 64 KiB",
       Holding(" 0 , 2 , 0 , 10 , 135090 , 191 , 18 ," + std::string(65536, 'n') +
               ", 1854 , 3 \r\n"),
       kPastTheEnd, ""},
      {"a UTF-8 byte order mark",
       Holding("\xEF\xBB\xBF 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo, 3 , 2 "), "",
       " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo, 3 , 2 \r\n"},
      {"a 10,000-character name",
       Holding(" 0 , 2 , 0 , 10 , 135090 , 191 , 18 ," + longName + ", 1854 , 3 \r\n"), "",
       " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ," + longName + ", 1854 , 3 \r\n"},
      {"numbers 1e30, -0, nan, inf",
       Holding(" 1e30 , -0 , nan , inf , -inf , 1e30 , nan ,Korvash, inf , -0 \r\n"), "",
       " 1E+30 , 0 , NAN , 10 ,-INF , 1E+30 , NAN ,Korvash, INF , 0 \r\n"},
      {"a quoted name with a comma and a line break",
       Holding(" 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,\"Ek,\r\nBo\", 1854 , 3 \r\n"), "",
       " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,\"Ek,Bo\", 1854 , 3 \r\n"},
      {"a name that starts with a quote after a line feed",
       Holding(" 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,\n\"Bo, 1854 , 3 \r\n"), "",
       " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Bo, 1854 , 3 \r\n"},
      {"a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); },
       kAccessDenied, ""},
      {"a link to a file elsewhere",
       [](const fs::path& file, const fs::path& elsewhere) {
         WriteBytes(elsewhere, " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo Ek, 300 , 2 \r\n");
         fs::create_symlink(elsewhere, file);
       },
       "", " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo Ek, 300 , 2 \r\n", false, true},
      {"a link to nowhere",
       [](const fs::path& file, const fs::path& elsewhere) { fs::create_symlink(elsewhere, file); },
       "", kDefaultLine, false, true},
      {"a second name of a file elsewhere",
       [](const fs::path& file, const fs::path& elsewhere) {
         WriteBytes(elsewhere, " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo Ek, 300 , 2 ");
         fs::create_hard_link(elsewhere, file);
       },
       "", " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo Ek, 300 , 2 \r\n", false, true},
      {"a link to an endless device",
       [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/zero", file); },
       kAccessDenied, ""},
      {"a named pipe",
       [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
       kAccessDenied, ""},
      {"a link to a pseudo-terminal",
       [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/ptmx", file); },
       kAccessDenied, ""},
      {"a writable file in a read-only folder",
       [](const fs::path& file, const fs::path&) {
         WriteBytes(file, " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo, 3 , 2 ");
         GiveToUnprivileged(file.parent_path());
         GiveToUnprivileged(file);
         fs::permissions(file.parent_path(), fs::perms(0555));
       },
       "", " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo, 3 , 2 \r\n", true},
      {"a read-only file in a read-only folder",
       ReadOnly(" 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Bo, 1 , 3 "), kAccessDenied, "", true},
      {"a read-only file holding the very line the menu writes", ReadOnly(kDefaultLine), "",
       kDefaultLine, true},
  };
  // Cut after every byte of the 57-byte line: the tenth field needs its digit.
  for (std::size_t length = 1; length < kDefaultLine.size(); ++length) {
    const bool tenthFieldThere = length > kDefaultLine.find_last_of('3');
    cases.push_back({"cut after " + std::to_string(length) + " bytes",
                     Holding(kDefaultLine.substr(0, length)), tenthFieldThere ? "" : kPastTheEnd,
                     tenthFieldThere ? kDefaultLine : ""});
  }
  return cases;
}

// The size of a file and its first bytes (a file of a terabyte is not read whole).
std::string SizeAndHead(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string head(4096, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(file.gcount()));
  return std::to_string(fs::file_size(path)) + " bytes: " + head;
}

// Puts at `file` a link that belongs to the unprivileged user, to a root-only settings file.
void PlantLinkToASecret(const fs::path& file, const fs::path& secret) {
  WriteBytes(secret, " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,secret, 300 , 2 ");
  fs::permissions(secret, fs::perms(0600));
  fs::create_symlink(secret, file);
  ASSERT_EQ(::lchown(file.c_str(), 65534, 65534), 0);
}

// Cases only root can make: files of another user.
std::vector<DamagedCase> RootOnlyCases() {
  return {
      {"another user's link to a root-only file, in a folder everyone may write to",
       [](const fs::path& file, const fs::path& elsewhere) {
         PlantLinkToASecret(file, elsewhere);
         fs::permissions(file.parent_path(), fs::perms(01777));
       },
       kAccessDenied, ""},
      {"another user's link to a root-only file, in a folder of that user",
       [](const fs::path& file, const fs::path& elsewhere) {
         PlantLinkToASecret(file, elsewhere);
         GiveToUnprivileged(file.parent_path());
       },
       kAccessDenied, ""},
      {"another user's file in a folder everyone may write to",
       [](const fs::path& file, const fs::path&) {
         WriteBytes(file, kDefaultLine);
         GiveToUnprivileged(file);
         fs::permissions(file.parent_path(), fs::perms(0777));
       },
       kAccessDenied, ""},
  };
}

// The folder's entries and their content, links as links, to tell what a start changed.
std::string Snapshot(const fs::path& folder) {
  std::string snapshot;
  for (const auto& entry : fs::directory_iterator(folder)) {
    snapshot += entry.path().filename().string() + ":";
    if (entry.is_symlink()) {
      snapshot += "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      snapshot += SizeAndHead(entry.path());
    }
    snapshot += "\n";
  }
  return snapshot;
}

// Puts the case's damage in place and starts the program on it.
void CheckStart(const DamagedCase& c) {
  SCOPED_TRACE(c.what);
  TemporaryFolder folder;
  TemporaryFolder otherFolder;
  const fs::path elsewhere = otherFolder.Path() / "elsewhere.dat";
  c.make(folder.DataFile(), elsewhere);
  const std::string before = Snapshot(folder.Path());
  const std::string elsewhereBefore = Snapshot(otherFolder.Path());
  ResetPeakResident();
  const long resident = PeakResidentKilobytes();
  const auto startAsTheCaseSays = [&c, &folder] {
    return c.unprivileged ? StartUnprivileged(folder.DataFile()) : StartProgram(folder.DataFile());
  };
  const Start start = startAsTheCaseSays();
  EXPECT_LT(PeakResidentKilobytes() - resident, kMostGrowthKilobytes);
  if (!c.throughLink) {
    EXPECT_EQ(Snapshot(otherFolder.Path()), elsewhereBefore) << "written through a link";
  }
  if (!c.fatal.empty()) {
    EXPECT_EQ(start.ending, Scenario::Ending::kFatal);
    EXPECT_EQ(start.fatal, c.fatal);
    EXPECT_EQ(Snapshot(folder.Path()), before);
    return;
  }
  ASSERT_EQ(start.ending, Scenario::Ending::kReturned) << start.fatal;
  EXPECT_TRUE(start.screensShown);
  EXPECT_EQ(fs::is_symlink(folder.DataFile()), before.find(":link to ") != std::string::npos)
      << "the link was replaced";
  const std::string written = ReadBytes(c.throughLink ? elsewhere : folder.DataFile());
  EXPECT_EQ(ReadBytes(folder.DataFile()), written);
  if (!c.written.empty()) {
    EXPECT_EQ(written, c.written);
  }
  EXPECT_EQ(startAsTheCaseSays().ending, Scenario::Ending::kReturned);
  EXPECT_EQ(ReadBytes(folder.DataFile()), written) << "the next start read another line";
}

TEST(DamagedFilesTest, EachStartEndsAsDescribedOrWithAClearFatalMessage) {
  for (const DamagedCase& c : DamagedCases()) {
    CheckStart(c);
  }
}

TEST(DamagedFilesTest, WhatAnotherUserPutInASharedFolderIsRefused) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "making files of another user needs root";
  }
  for (const DamagedCase& c : RootOnlyCases()) {
    CheckStart(c);
  }
}

// Numbers no options screen gives stay as loaded (only the width and the block style are brought
// into range): a game with such a level and time limit still starts, ends on Escape with its
// verdict and hands back to a fresh start that reads the file as the menu wrote it.
TEST(DamagedFilesTest, AGameWithNumbersOutOfAnyRangeEndsAsEver) {
  for (const std::string number : {"nan", "inf", "-inf", "1e30", "-1e30", "-0"}) {
    SCOPED_TRACE(number);
    Scenario scenario;
    scenario.WriteFile(" " + number + " , 1 , " + number + " , 10 , 135090 , 191 , 18 ,Korvash, " +
                       "1854 , 3 \r\n");
    std::string writtenAtStart;
    scenario.At(7, [&] { writtenAtStart = scenario.FileBytes(); });
    scenario.Key(8, keys::kEnter);
    scenario.Key(14, keys::kEscape);
    scenario.At(21, [&] { EXPECT_EQ(scenario.Row(13), std::string(15, ' ') + "You Lost !"); });
    scenario.Key(22, keys::kEnter);
    scenario.Key(34, keys::kEscape);
    EXPECT_EQ(scenario.Run(60), Scenario::Ending::kReturned);
    EXPECT_EQ(scenario.FileBytes(), writtenAtStart);
  }
}

}  // namespace
}  // namespace stakblok
