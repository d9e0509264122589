// On Windows: the wide command line, the folders where Windows keeps a player's files, and the
// console of the program that started a windows program.
#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <memory>

#include "platform/program_system.h"

namespace stakblok {
namespace {

std::string Utf8Of(const wchar_t* text) {
  return Utf8FromPath(std::filesystem::path(text));
}

// The full name of the running program's file, however long.
std::filesystem::path ProgramFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      return {};
    }
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(name.size() * 2);
  }
}

std::optional<std::filesystem::path> RoamingDataFolder() {
  wchar_t* folder = nullptr;
  const bool found = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK;
  std::optional<std::filesystem::path> path;
  if (found) {
    path = folder;
  }
  CoTaskMemFree(folder);
  return path;
}

// Whether the standard handle `which` leads nowhere: none was given, or it is not a file, a
// pipe or a console.
bool LeadsNowhere(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE ||
         GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

// Points the C stream `stream` (stdout or stderr) with its descriptor `number` at the console
// `console`. The stream of a windows program may have no descriptor at all, which freopen
// refuses under Wine: it is given its own back. It buffers, so that the console is handed each
// text whole and never a character in two halves.
void WriteToConsole(std::FILE* stream, int number, int console) {
  std::fflush(stream);
  if (_dup2(console, number) != 0) {
    return;
  }
  if (_fileno(stream) < 0) {
    stream->_file = number;
  }
  std::setvbuf(stream, nullptr, _IOFBF, BUFSIZ);
}

}  // namespace

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  const std::unique_ptr<wchar_t*, decltype(&LocalFree)> words(
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  std::vector<std::string> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) {
    arguments.push_back(Utf8Of(words.get()[i]));
  }
  return arguments;
}

std::optional<std::filesystem::path> ProgramFilesFolder(const std::string& name,
                                                        const std::string& portableMark) {
  const std::filesystem::path programFolder = ProgramFile().parent_path();
  std::error_code error;
  if (!programFolder.empty() &&
      std::filesystem::is_regular_file(programFolder / PathFromUtf8(portableMark), error)) {
    return programFolder;
  }
  if (const auto roaming = RoamingDataFolder()) {
    return *roaming / PathFromUtf8(name);
  }
  return programFolder.empty() ? std::nullopt : std::optional(programFolder);
}

ParentConsole::ParentConsole() {
  const bool noOutput = LeadsNowhere(STD_OUTPUT_HANDLE);
  const bool noErrors = LeadsNowhere(STD_ERROR_HANDLE);
  if (!noOutput && !noErrors) {
    return;
  }
  // Refused when the program has a console already (under Wine it shares its parent's).
  attached_ = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  if (!attached_ && GetLastError() != ERROR_ACCESS_DENIED) {
    return;
  }
  const int console = _open("CONOUT$", _O_WRONLY | _O_BINARY);
  if (console < 0) {
    return;
  }
  codePage_ = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  if (noOutput) {
    WriteToConsole(stdout, 1, console);
  }
  if (noErrors) {
    WriteToConsole(stderr, 2, console);
  }
  _close(console);
}

ParentConsole::~ParentConsole() {
  std::fflush(stdout);
  std::fflush(stderr);
  if (codePage_ != 0) {
    SetConsoleOutputCP(codePage_);
  }
  if (attached_) {
    FreeConsole();
  }
}

}  // namespace stakblok
