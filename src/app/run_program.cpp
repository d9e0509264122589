#include "app/run_program.h"

#include <memory>

namespace stakblok {

int RunProgram(Platform& platform, const Routine& routine) {
  Program program(platform);
  const std::unique_ptr<FileStore> files = NewSystemFileStore();
  files->Watch(&platform);
  program.files = files.get();
  try {
    routine(program);
  } catch (const StopProgram&) {
    // The window was closed, or the script ran out.
  } catch (const FatalExit&) {
    // The platform has shown the report, written it to standard error and read a key.
    return kExitFatal;
  }
  return kExitEnded;
}

}  // namespace stakblok
