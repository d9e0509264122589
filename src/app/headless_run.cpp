#include "app/headless_run.h"

#include <iostream>
#include <stdexcept>

#include "app/headless_outputs.h"
#include "platform/virtual/virtual_backend.h"

namespace stakblok {
namespace {

struct OutputFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void WriteOrThrow(OutputKind kind, Platform& platform, const std::filesystem::path& file) {
  const std::string failure = WriteOutput(kind, platform, file);
  if (!failure.empty()) {
    throw OutputFailed("cannot write " + file.string() + ": " + failure);
  }
}

void ScheduleScript(const Script& script, VirtualBackend& backend, Platform& platform) {
  for (const ScriptStep& step : script.steps) {
    if (const auto* press = std::get_if<KeyPress>(&step.action)) {
      backend.ScheduleKey(step.at, press->key);
    } else {
      const OutputRequest request = std::get<OutputRequest>(step.action);
      backend.ScheduleAction(
          step.at, [&platform, request] { WriteOrThrow(request.kind, platform, request.file); });
    }
  }
  backend.SetEndTime(script.end);
}

void WriteExitOutputs(const HeadlessOptions& options, Platform& platform) {
  const std::pair<OutputKind, const std::filesystem::path&> outputs[] = {
      {OutputKind::kScreenshot, options.screenshot},
      {OutputKind::kDump, options.dump},
      {OutputKind::kText, options.text},
      {OutputKind::kSoundLog, options.soundLog}};
  for (const auto& [kind, file] : outputs) {
    if (!file.empty()) {
      WriteOrThrow(kind, platform, file);
    }
  }
}

// 0 when the routine returned or was stopped, 1 after a fatal error (which the platform has
// already reported on standard error).
int RunRoutine(Program& program, const Routine& routine) {
  try {
    routine(program);
  } catch (const StopProgram&) {
  } catch (const FatalExit&) {
    return 1;
  }
  return 0;
}

void ReportProblem(const std::exception& problem) {
  std::cerr << "stakblok-headless: " << problem.what() << "\n";
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, const Routine& routine) {
  VirtualBackend backend(options.startTimeOfDay);
  Platform platform(backend);
  // Only a run that writes the sound log keeps it: a long run would grow it note by note.
  platform.KeepSoundLog(!options.soundLog.empty());
  Program program(platform);
  program.dataFile = options.dataFile;
  if (options.script) {
    ScheduleScript(*options.script, backend, platform);
  }
  try {
    const int status = RunRoutine(program, routine);
    WriteExitOutputs(options, platform);
    return status;
  } catch (const OutputFailed& failure) {
    ReportProblem(failure);
    return 1;
  }
}

int RunHeadlessCommandLine(const std::vector<std::string>& arguments, const Routine& routine) {
  try {
    return RunHeadless(ReadCommandLine(arguments), routine);
  } catch (const BadInput& problem) {
    ReportProblem(problem);
    std::cerr << kHeadlessUsage;
    return 2;
  }
}

}  // namespace stakblok
