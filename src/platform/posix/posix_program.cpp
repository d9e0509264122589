// On a POSIX system the arguments come as they are, a program keeps its files in the folder it
// is started in, and its outputs are those it was started with.
#include "platform/program_system.h"

namespace stakblok {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0), argv + argc);
}

std::optional<std::filesystem::path> ProgramFilesFolder(const std::string& /*name*/,
                                                        const std::string& /*portableMark*/) {
  return std::nullopt;
}

ParentConsole::ParentConsole() = default;
ParentConsole::~ParentConsole() = default;

}  // namespace stakblok
