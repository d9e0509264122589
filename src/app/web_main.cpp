// The browser game: the main flow on the web backend, in the working folder the page keeps in
// the browser. The page starts it once the player has pressed a key.
#include "app/run_program.h"
#include "platform/web/web_backend.h"
#include "shell/main_flow.h"

int main() {
  stakblok::WebBackend backend;
  stakblok::Platform platform(backend);
  const int status = stakblok::RunProgram(platform, stakblok::RunMainFlow);
  backend.End(status);
  return status;
}
