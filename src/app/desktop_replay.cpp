#include "app/desktop_replay.h"

#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "app/recorded_routines.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/main_flow.h"

namespace stakblok {

namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

// A fresh folder for the replayed program's settings file, removed with everything in it.
class ScratchFolder {
 public:
  // Of a fresh random name, made by this process alone (create_directory makes no folder that
  // exists) and open to this user alone, on every system.
  ScratchFolder() {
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
  ~ScratchFolder() {
    std::error_code error;
    if (!path_.empty()) {
      fs::remove_all(path_, error);
    }
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Keeps the last picture shown until Escape or the window closes (StopProgram).
void WaitForEscape(Backend& backend, Platform& platform) {
  platform.PresentIfChanged();
  KeyQueue keys;
  for (;;) {
    backend.WaitForEvents(kForever, keys);
    for (std::string key = keys.Pop(); !key.empty(); key = keys.Pop()) {
      if (key == keys::kEscape) {
        return;
      }
    }
  }
}

void Report(const std::string& message) {
  std::fprintf(stderr, "stakblok: %s\n", message.c_str());
}

}  // namespace

int RunDesktopReplay(const fs::path& file) {
  Replay replay;
  try {
    replay = ReadReplayFile(file);
  } catch (const BadReplay& problem) {
    Report(problem.what());
    return kExitFatal;
  }
  const ScratchFolder folder;
  if (folder.Path().empty()) {
    Report("no folder for the replay's settings file");
    return kExitFatal;
  }
  try {
    SdlBackend backend;
    Platform platform(backend);
    GameReplayer replayer(replay);
    const Routine replayed = Replayed(RunMainFlow, replay, replayer);
    const int status = RunProgram(platform, [&](Program& program) {
      program.dataFile = folder.Path() / "stakblok.dat";
      replayed(program);
      if (replayer.Result()) {
        WaitForEscape(backend, platform);
      }
    });
    if (replayer.Divergence()) {
      Report(file.string() + " does not reproduce: " + *replayer.Divergence());
      return kExitFatal;
    }
    return status;
  } catch (const WindowError& error) {
    Report(error.what());
  }
  return kExitFatal;
}

}  // namespace stakblok
