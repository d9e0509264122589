// The browser game: the main flow on the web backend, in the working folder the page keeps in
// the browser. The page starts it once the player has pressed a key.
#include "core/program.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "shell/main_flow.h"

int main() {
  stakblok::WebBackend backend;
  stakblok::Platform platform(backend);
  platform.KeepSoundLog(false);
  stakblok::Program program(platform);
  int status = 0;
  try {
    stakblok::RunMainFlow(program);
  } catch (const stakblok::FatalExit&) {
    status = 1;  // the report has been shown and a key read
  }
  backend.End(status);
  return status;
}
