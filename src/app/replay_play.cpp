/*
 * Reads a replay and plays it with the main flow on a given backend, reporting problems on
 * standard error. The player, its platform and its in-memory files last for one PlayReplay call.
 */
#include "app/replay_play.h"

#include <cstdio>

#include "app/recorded_routines.h"
#include "platform/keys.h"
#include "platform/memory_file_store.h"
#include "platform/program_system.h"
#include "shell/main_flow.h"

namespace stakblok {

namespace {

// Keeps the last picture shown, whose "<ENTER> to continue..." asks for Enter, until Enter or
// Escape, or a request to stop (StopProgram).
void WaitForEnd(Backend& backend, Platform& platform) {
  platform.PresentIfChanged();
  KeyQueue keys;
  for (;;) {
    backend.WaitForEvents(kForever, keys);
    // Empties the whole queue before waiting again; an empty string marks its end, and other keys
    // are dropped.
    for (std::string key = keys.Pop(); !key.empty(); key = keys.Pop()) {
      if (key == keys::kEnter || key == keys::kEscape) {
        return;
      }
    }
  }
}

}  // namespace

void SayProblem(const std::string& message) {
  std::fprintf(stderr, "stakblok: %s\n", message.c_str());
}

std::optional<Replay> ReadReplayOrSay(const std::filesystem::path& file) {
  try {
    return ReadReplayFile(SystemFileStore(), file);
  } catch (const BadReplay& problem) {
    SayProblem(problem.what());
    return std::nullopt;
  }
}

int PlayReplay(Backend& backend, const Replay& replay, const std::filesystem::path& file) {
  MemoryFileStore files;
  Platform platform(backend);
  GameReplayer replayer(replay);
  const Routine replayed = Replayed(RunMainFlow, replay, replayer, &files);
  const int status = RunProgram(platform, [&](Program& program) {
    replayed(program);
    // Waiting inside the routine lets RunProgram catch a request to stop made meanwhile.
    if (replayer.Result()) {
      WaitForEnd(backend, platform);
    }
  });
  // Replayed catches the divergence and returns normally, so `status` alone would report success.
  if (replayer.Divergence()) {
    SayProblem(Utf8FromPath(file) + " does not reproduce: " + *replayer.Divergence());
    return kExitFatal;
  }
  return status;
}

}  // namespace stakblok
