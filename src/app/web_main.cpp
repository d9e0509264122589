// The browser game: the main flow on the web backend, in the working folder the page keeps in
// the browser, with every game recorded in replays/ there (the page offers the last game's and
// the record's for download). The page starts it with the player's first action that lets it
// sound; it stops (StopProgram) when the game is taken over by another tab.
#include "app/recorded_routines.h"
#include "platform/web/web_backend.h"
#include "shell/main_flow.h"

int main() {
  stakblok::WebBackend backend;
  stakblok::Platform platform(backend);
  stakblok::GameRecorder recorder;
  const int status =
      stakblok::RunProgram(platform, stakblok::Recorded(stakblok::RunMainFlow, recorder));
  backend.End(status);
  return status;
}
