/*
 * Checks how the one-line data file is loaded and saved. A test puts bytes in the scenario's file,
 * runs the load and sometimes a save as the program, and then looks at how the run ended, at the
 * values in memory and at the bytes on disk. File errors are produced in two ways: by a store that
 * fails on demand, handed to the functions ending in With, and by real folders and files whose
 * permissions are taken away from an unprivileged user.
 */
#include "persist/data_file.h"

#include <gtest/gtest.h>

#include <tuple>

#include "persist/data_line.h"
#include "platform/memory_file_store.h"
#include "platform/text_encoding.h"
#include "support/posix_test_files.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

// Ten fields split by commas: four options with the level first, the time limit third and the
// board width fourth, then the five record fields from score to time, then the block style. The
// name has no padding, unlike the numbers, and the line ends in CR LF.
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
  // Width 1e9 comes down to 21 and style 9 to 5, while level 15 passes as it is. The corrected
  // values stay in memory; the load leaves the file's bytes alone.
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
  // Text after the first line does not disturb the load and is gone after the save, which replaces
  // the whole content.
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
  // Only five of the ten fields are there. The run ends instead of going on with the defaults, so
  // the player's damaged file is still there to be repaired.
  const std::string truncated = " 4 , 1 , 120 , 12 , 5000 ,";
  ASSERT_EQ(RunWithFile(scenario, truncated, LoadDataFile), Scenario::Ending::kFatal);
  // The expected text is UTF-8 in the source while the fatal message is in code page 437, hence
  // the conversion.
  EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Entrée hors des limites du fichier"));
  EXPECT_EQ(scenario.FileBytes(), truncated);
}

TEST(DataFileTest, FolderInPlaceOfTheFileIsRefused) {
  Scenario scenario;
  fs::create_directory(scenario.DataFile());
  EXPECT_EQ(scenario.Run(LoadDataFile, 10), Scenario::Ending::kFatal);
  EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Accès refusé"));
}

// File operations that fail with the error given, after the read when `failSave`.
class FailingStore : public MemoryFileStore {
 public:
  FailingStore(FileError error, bool failSave) : error_(std::move(error)), failSave_(failSave) {}
  FileOutcome ReadFile(const fs::path&, std::size_t, std::string& bytes) override {
    // The bytes are a good line in both modes, so with failSave the load goes through and the
    // first error comes from the rewrite.
    bytes = kLine;
    return failSave_ ? FileOutcome{} : error_;
  }
  FileOutcome RewriteFile(const fs::path&, std::size_t, const FileRewrite&) override {
    return error_;
  }

 private:
  FileError error_;
  bool failSave_;
};

TEST(DataFileTest, AFileErrorStopsTheProgramWithItsMessageAndItsDetailOnStandardError) {
  struct Case {
    FileFault fault;
    const char* message;
  };
  for (const Case& c :
       {Case{FileFault::kAccessDenied, "Accès refusé"}, Case{FileFault::kDiskFull, "Disque saturé"},
        Case{FileFault::kDeviceError, "Erreur d'entrée/sortie"}}) {
    for (const bool failSave : {false, true}) {
      SCOPED_TRACE(c.message);
      Scenario scenario;
      FailingStore store({c.fault, "cannot do it to /the/path: the reason"}, failSave);
      testing::internal::CaptureStderr();
      const Scenario::Ending ending = scenario.Run(
          [&store](Program& program) {
            // A failed read ends the run here; the save below is reached only with failSave.
            LoadDataFileWith(program, store);
            SaveDataFileWith(program, store);
          },
          10);
      // The capture ends before the checks because GoogleTest allows one capture of standard error
      // at a time, and the next round starts another.
      const std::string standardError = testing::internal::GetCapturedStderr();
      EXPECT_EQ(ending, Scenario::Ending::kFatal);
      EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8(c.message));
      // Standard error gets the message in UTF-8, unlike the fatal message, followed by the detail
      // the store gave.
      EXPECT_EQ(standardError,
                std::string(c.message) + ": cannot do it to /the/path: the reason\n");
    }
  }
}

TEST(DataFileTest, AFileEndingEarlyIsNamedOnStandardError) {
  Scenario scenario;
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunWithFile(scenario, " 4 , 1 ,", LoadDataFile), Scenario::Ending::kFatal);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Entrée hors des limites du fichier: " + scenario.DataFile().string() +
                ": the line ends before its tenth field\n");
}

TEST(DataFileTest, AFirstLineLongerThanTheReadBoundIsAFileThatEndsEarly) {
  Scenario scenario;
  // The line itself is complete, but the name alone takes 65,536 bytes and pushes the last two
  // fields beyond what the load reads.
  const std::string longName(64 * 1024, 'n');
  const std::string line = " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ," + longName + ", 1854 , 3 \r\n";
  ASSERT_EQ(RunWithFile(scenario, line, LoadDataFile), Scenario::Ending::kFatal);
  EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Entrée hors des limites du fichier"));
  EXPECT_EQ(scenario.FileBytes(), line);
}

TEST(DataFileTest, AByteOrderMarkIsSkippedAndNotWritten) {
  Scenario scenario;
  ASSERT_EQ(RunWithFile(scenario, "\xEF\xBB\xBF" + kLine,
                        [](Program& program) {
                          LoadDataFile(program);
                          SaveDataFile(program);
                        }),
            Scenario::Ending::kReturned);
  EXPECT_EQ(scenario.GetProgram().options.level, 4);
  EXPECT_EQ(scenario.FileBytes(), kLine);
}

// Another copy of the program stored `stored` after this one loaded kLine; this one then saves
// its own record with the options changed.
struct SecondCopyCase {
  const char* what;
  Record own;
  std::string stored;
  // The record that both the program and the file must hold after the save.
  Record kept;
};

TEST(DataFileTest, ASaveNeverReplacesABetterStoredRecordAndShowsItFromThenOn) {
  const std::string storedBetter = " 0 , 2 , 0 , 10 , 7000 , 50 , 9 ,Cy, 400 , 3 \r\n";
  const Record better{7000, 50, 9, "Cy", 400};
  const Record mine{6000, 45, 8, "Di", 380};
  const Record tie{7000, 45, 8, "Di", 380};
  // Only a higher score replaces the stored record: 6000 beats 5000 but loses to 7000, and 7000
  // against 7000 leaves Cy in place. A stored line that ends early does not stop the save, whereas
  // loading such a line ends the run.
  const SecondCopyCase cases[] = {
      {"a better record stored", mine, storedBetter, better},
      {"the same score stored: the stored holder keeps it", tie, storedBetter, better},
      {"a worse record stored", mine, kLine, mine},
      {"a damaged line stored", mine, " 4 , 1 ,", mine},
  };
  for (const SecondCopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario scenario;
    ASSERT_EQ(RunWithFile(scenario, kLine,
                          [&c, &scenario](Program& program) {
                            LoadDataFile(program);
                            // Written after the load, so the save has to read the file again to
                            // notice it.
                            scenario.WriteFile(c.stored);
                            program.record = c.own;
                            program.options.level = 9;
                            SaveDataFile(program);
                          }),
              Scenario::Ending::kReturned);
    const Record& shown = scenario.GetProgram().record;
    EXPECT_EQ(std::tie(shown.recordScore, shown.recordName, shown.recordTime),
              std::tie(c.kept.recordScore, c.kept.recordName, c.kept.recordTime));
    Options options = scenario.GetProgram().options;
    EXPECT_EQ(options.level, 9);
    // The options are this copy's own even where the record comes from the file. The two record
    // fields left out of the comparison above are checked here, through the line.
    EXPECT_EQ(scenario.FileBytes(), FormatDataLine(options, c.kept));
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
  // When the tests run as root this happens in a child process, where changes to the scenario's
  // memory are lost to the caller. Only the returned text and the files on disk come back.
  auto message = RunUnprivileged([&scenario, &routine] {
    return scenario.Run(routine, 10) == Scenario::Ending::kFatal ? scenario.FatalMessage()
                                                                 : "no fatal error";
  });
  // Opened again so that the folder's content can be changed and removed after the run.
  fs::permissions(folder, fs::perms(0700));
  return message;
}

TEST(DataFileTest, AReadOnlyFileIsRefusedAndAReadOnlyFolderHasItsFileRewrittenInPlace) {
  struct Case {
    const char* what;
    fs::perms folderMode;
    fs::perms fileMode;
    std::string message;
  };
  // In the first case the folder would allow a fresh file to take the old one's place, yet the
  // read-only file is respected. In the second no fresh file can be created, so the old one is
  // written directly.
  const Case cases[] = {{"read-only file", fs::perms(0755), fs::perms(0444), "Accès refusé"},
                        {"read-only folder", fs::perms(0555), fs::perms(0644), "no fatal error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario scenario;
    scenario.WriteFile(kLine);
    const auto message = RunUnprivilegedIn(scenario, c.folderMode, c.fileMode, [](Program& p) {
      LoadDataFile(p);
      p.options.level = 7;
      SaveDataFile(p);
    });
    EXPECT_EQ(message, Cp437FromUtf8(c.message));
    const bool saved = c.message == "no fatal error";
    EXPECT_EQ(scenario.FileBytes(),
              saved ? " 7 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo Ek, 300 , 2 \r\n" : kLine);
  }
}

TEST(DataFileTest, MissingFileInAReadOnlyFolderIsRefused) {
  Scenario scenario;
  // The file mode has no effect here, as it is set only on a file that exists.
  const auto message = RunUnprivilegedIn(scenario, fs::perms(0555), fs::perms(0644), LoadDataFile);
  EXPECT_EQ(message, Cp437FromUtf8("Accès refusé"));
  EXPECT_FALSE(scenario.HasFile());
}

}  // namespace
}  // namespace stakblok
