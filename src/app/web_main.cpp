// The browser game: the main flow on the web backend, in the working folder the page keeps in
// the browser, with every game recorded in replays/ there (the page offers the last game's and
// the record's for download). The page starts it with the player's first action that lets it
// sound; it stops (StopProgram) when the game is taken over by another tab. Started with
// `--replay FILE` (a replay the player opened in the page), it plays that replay back instead,
// as `stakblok --replay` does.
#include <optional>
#include <string_view>

#include "app/recorded_routines.h"
#include "app/replay_play.h"
#include "app/run_program.h"
#include "platform/web/web_backend.h"
#include "shell/main_flow.h"

namespace {

int Play(stakblok::WebBackend& backend) {
  stakblok::Platform platform(backend);
  stakblok::GameRecorder recorder;
  return stakblok::RunProgram(platform, stakblok::Recorded(stakblok::RunMainFlow, recorder));
}

int PlayBack(stakblok::WebBackend& backend, const char* file) {
  const std::optional<stakblok::Replay> replay = stakblok::ReadReplayOrSay(file);
  return replay ? stakblok::PlayReplay(backend, *replay, file) : stakblok::kExitFatal;
}

}  // namespace

int main(int argc, char** argv) {
  stakblok::WebBackend backend;
  const bool replaying = argc == 3 && std::string_view(argv[1]) == "--replay";
  const int status = replaying ? PlayBack(backend, argv[2]) : Play(backend);
  backend.End(status);
  return status;
}
