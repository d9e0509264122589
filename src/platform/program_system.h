#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stakblok {

// What a program asks of the system it runs on besides its files. Each system has its
// implementation beside the file operations (platform/posix/, platform/windows/).

// The program's arguments, without its own name, in UTF-8. On Windows they are read from the
// wide command line, so that a file name comes through whatever the system's code page;
// elsewhere they are `argv` as given.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Where a program keeps its player's files by the custom of the system, or nothing where the
// custom is the folder it is started in (POSIX systems). On Windows: the folder of the
// program's own file when a file named `portableMark` lies beside it (a portable copy),
// otherwise the folder `name` in the player's roaming application data (%APPDATA%\name).
// Only finds the folder; it may not exist yet.
std::optional<std::filesystem::path> ProgramFilesFolder(const std::string& name,
                                                        const std::string& portableMark);

// While it lives, on Windows: a windows program started from a console writes its standard
// output and error there, in UTF-8, where they lead nowhere else (a windows program gets no
// console of its own). Does nothing elsewhere, and nothing when the outputs are redirected.
class ParentConsole {
 public:
  ParentConsole();
  ~ParentConsole();
  ParentConsole(const ParentConsole&) = delete;
  ParentConsole& operator=(const ParentConsole&) = delete;

 private:
  [[maybe_unused]] bool attached_ = false;  // to the parent's console, left at the end
  // The console's output code page before, given back at the end; 0 when not changed.
  [[maybe_unused]] unsigned codePage_ = 0;
};

// A text in UTF-8 as a path, and a path as UTF-8, on every system (a std::string alone is read
// in the system's code page on Windows, and a name beyond it would be lost).
std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace stakblok
