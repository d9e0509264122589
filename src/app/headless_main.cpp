// stakblok-headless: the program on the deterministic virtual machine, for tests, screenshots
// and bots.
#include "app/headless_run.h"
#include "platform/program_system.h"
#include "shell/main_flow.h"

int main(int argc, char** argv) {
  return stakblok::RunHeadlessCommandLine(stakblok::ProgramArguments(argc, argv),
                                          stakblok::RunMainFlow);
}
