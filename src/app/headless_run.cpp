/*
 * Runs a program routine on a virtual machine and turns the outcome into an exit status.
 * RunHeadlessCommandLine picks the path: a fresh game is wrapped with extras and a recorder, a
 * replay with a replayer, and both then go through RunHeadless, which schedules the script, runs
 * the routine and writes the outputs asked for. Problems are reported on standard error, while
 * help, version and a replay's result line go to standard output.
 */
#include "app/headless_run.h"

#include <iostream>
#include <stdexcept>

#include "app/headless_machine.h"
#include "app/headless_outputs.h"
#include "app/recorded_routines.h"
#include "app/standard_options.h"
#include "persist/extras_file.h"
#include "platform/memory_file_store.h"
#include "platform/program_system.h"

namespace stakblok {
namespace {

// A type of its own lets RunHeadless catch failed writes alone; other exceptions pass through it.
struct OutputFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void WriteOrThrow(OutputKind kind, HeadlessMachine& machine, const std::filesystem::path& file) {
  const std::string failure = WriteOutput(kind, machine, file);
  if (!failure.empty()) {
    throw OutputFailed("cannot write " + Utf8FromPath(file) + ": " + failure);
  }
}

void WriteExitOutputs(const HeadlessOptions& options, HeadlessMachine& machine) {
  const std::pair<OutputKind, const std::filesystem::path&> outputs[] = {
      {OutputKind::kScreenshot, options.screenshot},
      {OutputKind::kDump, options.dump},
      {OutputKind::kText, options.text},
      {OutputKind::kSoundLog, options.soundLog}};
  // The first failure throws, so when the screenshot cannot be written the dump, text and sound
  // log are not tried.
  for (const auto& [kind, file] : outputs) {
    if (!file.empty()) {
      WriteOrThrow(kind, machine, file);
    }
  }
}

void ReportProblem(const std::exception& problem) {
  std::cerr << "stakblok-headless: " << problem.what() << "\n";
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, const Routine& routine) {
  HeadlessMachine machine(options);
  if (options.script) {
    ScheduleScript(*options.script, machine, [&machine](const OutputRequest& request) {
      WriteOrThrow(request.kind, machine, request.file);
    });
  }
  try {
    const int status = RunProgram(machine.platform, [&](Program& program) {
      program.dataFile = options.dataFile;
      routine(program);
    });
    // Done whatever the status, once RunProgram has returned.
    WriteExitOutputs(options, machine);
    return status;
  } catch (const OutputFailed& failure) {
    ReportProblem(failure);
    return kExitFatal;
  }
}

int RunHeadlessReplay(const HeadlessOptions& options, const Routine& routine) {
  Replay replay;
  try {
    replay = ReadReplayFile(SystemFileStore(), options.replay);
  } catch (const BadReplay& problem) {
    ReportProblem(problem);
    return kExitFatal;
  }
  // The replayer is handed to the wrapped routine and asked for its findings after the run, so it
  // must outlive RunHeadless.
  GameReplayer replayer(replay);
  // Without --settings the player's own file is left as it is.
  MemoryFileStore memory;
  const int status = RunHeadless(
      options, Replayed(routine, replay, replayer, options.settingsGiven ? nullptr : &memory));
  // Checked before the status: a replay that diverged is fatal even if the program ended normally.
  // By then RunHeadless has already dealt with the outputs.
  if (replayer.Divergence()) {
    std::cerr << "stakblok-headless: " << Utf8FromPath(options.replay)
              << " does not reproduce: " << *replayer.Divergence() << "\n";
    return kExitFatal;
  }
  if (replayer.Result() && status == kExitEnded) {
    std::cout << ResultLine(*replayer.Result()) << "\n";
  }
  return status;
}

int RunHeadlessCommandLine(const std::vector<std::string>& arguments, const Routine& routine) {
  if (arguments.size() == 1 && IsHelpOption(arguments.front())) {
    std::cout << kHeadlessUsage;
    return kExitEnded;
  }
  if (arguments.size() == 1 && IsVersionOption(arguments.front())) {
    std::cout << "stakblok-headless " STAKBLOK_VERSION "\n";
    return kExitEnded;
  }
  HeadlessOptions options;
  try {
    options = ReadCommandLine(arguments);
  } catch (const BadInput& problem) {
    ReportProblem(problem);
    std::cerr << kHeadlessUsage;
    return kExitBadInput;
  }
  if (!options.replay.empty()) {
    return RunHeadlessReplay(options, routine);
  }
  const Extras extras =
      options.extras.empty() ? Extras{} : LoadExtrasFile(SystemFileStore(), options.extras);
  // A local of this function, so that it lives for the whole run of the routine wrapped with it.
  GameRecorder recorder;
  return RunHeadless(options, Recorded(WithExtras(routine, extras, options.extras), recorder));
}

}  // namespace stakblok
