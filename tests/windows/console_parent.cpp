// console_parent PROGRAM [ARGUMENT...]: starts PROGRAM as a command prompt starts a windows
// program on Windows, in a console (a fresh one of its own) but with no standard handles, then
// writes what the console shows, in UTF-8, to its own standard output and exits with PROGRAM's
// status. Under Wine, which gives a windows program the handles of the console it starts from,
// this is what a player in cmd or PowerShell sees.
#include <windows.h>

#include <string>

#include "platform/program_system.h"

namespace {

// The console's lines up to the cursor, without their trailing blanks.
std::string ConsoleText() {
  const HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
    return "console_parent: cannot read the console\n";
  }
  std::string text;
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    std::wstring cells(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, cells.data(), static_cast<DWORD>(cells.size()),
                                COORD{0, row}, &read);
    cells.resize(read);
    cells.erase(cells.find_last_not_of(L' ') + 1);
    text += stakblok::Utf8FromPath(cells) + "\n";
  }
  CloseHandle(screen);
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  FreeConsole();
  if (argc < 2 || !AllocConsole()) {
    return 125;
  }
  std::wstring line;
  for (int i = 1; i < argc; ++i) {
    line += (i > 1 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  }
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;  // and all three null
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                      &child)) {
    return 126;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  const std::string text = ConsoleText();
  DWORD written = 0;
  WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  return static_cast<int>(status);
}
