#include "app/replay_play.h"

#include <cstdio>
#include <random>
#include <system_error>

#include "app/recorded_routines.h"
#include "platform/keys.h"
#include "platform/program_system.h"
#include "shell/main_flow.h"

namespace stakblok {

namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

// Keeps the last picture shown, whose "<ENTER> to continue..." asks for Enter, until Enter or
// Escape, or a request to stop (StopProgram).
void WaitForEnd(Backend& backend, Platform& platform) {
  platform.PresentIfChanged();
  KeyQueue keys;
  for (;;) {
    backend.WaitForEvents(kForever, keys);
    for (std::string key = keys.Pop(); !key.empty(); key = keys.Pop()) {
      if (key == keys::kEnter || key == keys::kEscape) {
        return;
      }
    }
  }
}

}  // namespace

// create_directory makes no folder that exists, on every system.
ScratchFolder::ScratchFolder() {
  std::error_code error;
  const fs::path parent = fs::temp_directory_path(error);
  std::random_device random;
  for (int attempt = 0; !error && path_.empty() && attempt < kNameAttempts; ++attempt) {
    const fs::path path = parent / ("stakblok-replay-" + std::to_string(random()));
    if (fs::create_directory(path, error)) {
      fs::permissions(path, fs::perms::owner_all, error);
      path_ = path;
    }
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  if (!path_.empty()) {
    fs::remove_all(path_, error);
  }
}

void SayProblem(const std::string& message) {
  std::fprintf(stderr, "stakblok: %s\n", message.c_str());
}

std::optional<Replay> ReadReplayOrSay(const fs::path& file) {
  try {
    return ReadReplayFile(file);
  } catch (const BadReplay& problem) {
    SayProblem(problem.what());
    return std::nullopt;
  }
}

int PlayReplay(Backend& backend, const Replay& replay, const fs::path& file) {
  const ScratchFolder folder;
  if (folder.Path().empty()) {
    SayProblem("no folder for the replay's settings file");
    return kExitFatal;
  }
  Platform platform(backend);
  GameReplayer replayer(replay);
  const Routine replayed = Replayed(RunMainFlow, replay, replayer);
  const int status = RunProgram(platform, [&](Program& program) {
    program.dataFile = folder.Path() / "stakblok.dat";
    replayed(program);
    if (replayer.Result()) {
      WaitForEnd(backend, platform);
    }
  });
  if (replayer.Divergence()) {
    SayProblem(Utf8FromPath(file) + " does not reproduce: " + *replayer.Divergence());
    return kExitFatal;
  }
  return status;
}

}  // namespace stakblok
