#include "persist/data_file.h"

#include <gtest/gtest.h>

#include "persist/data_file_writer.h"
#include "platform/text_encoding.h"
#include "support/scenario.h"
#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

const std::string kLine = " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo Ek, 300 , 2 \r\n";

// Runs `routine` in a scenario with the file holding `bytes`; returns how the run ended.
Scenario::Ending RunWithFile(Scenario& scenario, const std::string& bytes,
                             const std::function<void(Program&)>& routine) {
  scenario.WriteFile(bytes);
  return scenario.Run(routine, 10);
}

TEST(DataFileTest, MissingFileIsCreatedEmptyAndGivesTheDefaults) {
  Scenario scenario;
  ASSERT_EQ(scenario.Run(LoadDataFile, 10), Scenario::Ending::kReturned);
  EXPECT_TRUE(scenario.HasFile());
  EXPECT_EQ(scenario.FileBytes(), "");
  const Program& program = scenario.GetProgram();
  EXPECT_EQ(program.options.soundFx, 2);
  EXPECT_EQ(program.options.boardWidth, 10);
  EXPECT_EQ(program.options.blockStyle, 3);
  EXPECT_EQ(program.record.recordScore, 135090);
  EXPECT_EQ(program.record.recordName, "Korvash");
  EXPECT_EQ(program.record.recordTime, 1854);
}

TEST(DataFileTest, LoadsTheValuesAndBringsWidthAndStyleIntoRange) {
  Scenario scenario;
  const std::string hostile = " 15 , 1 , 120 , 1e9 , 5000 , 40 , 6 ,Bo Ek, 300 , 9 \r\n";
  ASSERT_EQ(RunWithFile(scenario, hostile, LoadDataFile), Scenario::Ending::kReturned);
  const Program& program = scenario.GetProgram();
  EXPECT_EQ(program.options.level, 15);
  EXPECT_EQ(program.options.timeLimit, 120);
  EXPECT_EQ(program.options.boardWidth, 21);
  EXPECT_EQ(program.options.blockStyle, 5);
  EXPECT_EQ(program.record.recordName, "Bo Ek");
  EXPECT_EQ(scenario.FileBytes(), hostile);
}

TEST(DataFileTest, SaveWritesTheLineOfTheCurrentValues) {
  Scenario scenario;
  ASSERT_EQ(RunWithFile(scenario, kLine + "trailing text",
                        [](Program& program) {
                          LoadDataFile(program);
                          program.options.level = 7;
                          SaveDataFile(program);
                        }),
            Scenario::Ending::kReturned);
  EXPECT_EQ(scenario.FileBytes(), " 7 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo Ek, 300 , 2 \r\n");
}

TEST(DataFileTest, FileEndingEarlyStopsTheProgramAndWritesNothing) {
  Scenario scenario;
  const std::string truncated = " 4 , 1 , 120 , 12 , 5000 ,";
  ASSERT_EQ(RunWithFile(scenario, truncated, LoadDataFile), Scenario::Ending::kFatal);
  EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Entrée hors des limites du fichier"));
  EXPECT_EQ(scenario.FileBytes(), truncated);
}

TEST(DataFileTest, FolderInPlaceOfTheFileIsRefused) {
  Scenario scenario;
  fs::create_directory(scenario.DataFile());
  EXPECT_EQ(scenario.Run(LoadDataFile, 10), Scenario::Ending::kFatal);
  EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Accès refusé"));
}

TEST(DataFileTest, FullDiskStopsTheProgramAndKeepsTheOldFile) {
  for (const std::size_t room : {std::size_t{0}, std::size_t{30}}) {
    SCOPED_TRACE(room);
    Scenario scenario;
    const auto saveOnFullDisk = [room](Program& program) {
      LoadDataFile(program);
      program.record.recordScore = 999999;
      SaveDataFileWith(program, FillingDisk(room));
    };
    ASSERT_EQ(RunWithFile(scenario, kLine, saveOnFullDisk), Scenario::Ending::kFatal);
    EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Disque saturé"));
    EXPECT_EQ(scenario.FileBytes(), kLine);
  }
}

// Runs `routine` as the unprivileged user with the scenario's folder and file (when there is
// one) given to that user under the modes given; returns the fatal message it ended with.
std::optional<std::string> RunUnprivilegedIn(Scenario& scenario, fs::perms folderMode,
                                             fs::perms fileMode,
                                             const std::function<void(Program&)>& routine) {
  const fs::path folder = scenario.DataFile().parent_path();
  GiveToUnprivileged(folder);
  if (scenario.HasFile()) {
    GiveToUnprivileged(scenario.DataFile());
    fs::permissions(scenario.DataFile(), fileMode);
  }
  fs::permissions(folder, folderMode);
  auto message = RunUnprivileged([&scenario, &routine] {
    return scenario.Run(routine, 10) == Scenario::Ending::kFatal ? scenario.FatalMessage()
                                                                 : "no fatal error";
  });
  fs::permissions(folder, fs::perms(0700));
  return message;
}

TEST(DataFileTest, ReadOnlyFileOrFolderIsRefusedAndTheFileKept) {
  struct Case {
    const char* what;
    fs::perms folderMode;
    fs::perms fileMode;
  };
  const Case cases[] = {{"read-only file", fs::perms(0755), fs::perms(0444)},
                        {"read-only folder", fs::perms(0555), fs::perms(0644)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario scenario;
    scenario.WriteFile(kLine);
    const auto message = RunUnprivilegedIn(scenario, c.folderMode, c.fileMode, [](Program& p) {
      LoadDataFile(p);
      SaveDataFile(p);
    });
    EXPECT_EQ(message, Cp437FromUtf8("Accès refusé"));
    EXPECT_EQ(scenario.FileBytes(), kLine);
  }
}

TEST(DataFileTest, MissingFileInAReadOnlyFolderIsRefused) {
  Scenario scenario;
  const auto message = RunUnprivilegedIn(scenario, fs::perms(0555), fs::perms(0644), LoadDataFile);
  EXPECT_EQ(message, Cp437FromUtf8("Accès refusé"));
  EXPECT_FALSE(scenario.HasFile());
}

}  // namespace
}  // namespace stakblok
