// stakblok-headless: the program on the deterministic virtual machine, for tests, screenshots
// and bots.
#include "app/headless_run.h"
#include "shell/main_flow.h"

int main(int argc, char** argv) {
  return stakblok::RunHeadlessCommandLine({argv + 1, argv + argc}, stakblok::RunMainFlow);
}
