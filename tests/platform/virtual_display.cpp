/*
 * Starts a private X server as a child process, then drives and photographs one window on it
 * through xdotool and xwd. The constructor learns the display number from a pipe and puts it in
 * DISPLAY, which is how the later shell commands and XOpenDisplay find the server, so a
 * VirtualDisplay has to be available before the other functions are called. The window is looked
 * up by title afresh in each command rather than remembered. Commands sent through Run throw
 * std::runtime_error when they fail, while a server that does not start only leaves Available()
 * false.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace stakblok {
namespace {

bool ToolsInstalled() {
  return std::system(
             "{ command -v Xvfb && command -v xdotool && command -v xwd; } >/dev/null 2>&1") == 0;
}

// Starts Xvfb, which writes the display number it chose to `fd` once it is ready.
[[noreturn]] void RunServer(int fd, bool sharedMemory) {
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  // The argument list keeps a pointer into this string, so it has to live until execvp.
  std::string fdText = std::to_string(fd);
  // A white desktop: a window that shows what lies under it is told from a black one.
  std::vector<const char*> arguments = {"Xvfb",      "-displayfd",   fdText.c_str(), "-screen",
                                        "0",         "1280x1024x24", "-wr",          "-noreset",
                                        "-nolisten", "tcp"};
  if (!sharedMemory) {
    arguments.insert(arguments.end(), {"-extension", "MIT-SHM"});
  }
  arguments.push_back(nullptr);
  execvp("Xvfb", const_cast<char* const*>(arguments.data()));
  // Reached only when execvp fails. _exit skips the exit handlers and unflushed output copied from
  // the parent, and closes the pipe, so the parent reads an empty line.
  _exit(127);
}

// Reads byte by byte up to the newline. End of file or an error also ends the line, so a server
// that dies without reporting gives an empty string.
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') {
    line += c;
  }
  return line;
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

// The bytes 00 00 04 00 give 1024. The cast to unsigned char keeps bytes above 0x7F from spreading
// their sign into the higher bits. The caller makes sure that four bytes exist at the offset.
std::uint32_t BigEndian(const std::string& data, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<unsigned char>(data[offset + i]);
  }
  return value;
}

// The mask 0xFF00 gives 8; an empty mask stops at 31 instead of looping for ever.
int LowestBit(std::uint32_t mask) {
  int bit = 0;
  while (bit < 31 && (mask >> bit & 1) == 0) {
    ++bit;
  }
  return bit;
}

}  // namespace

VirtualDisplay::VirtualDisplay(bool sharedMemory) {
  if (!ToolsInstalled()) {
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    return;
  }
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    RunServer(fds[1], sharedMemory);
  }
  // The parent gives up its writing end, or ReadLine would never see end of file when the server
  // dies silently.
  close(fds[1]);
  std::string number = ReadLine(fds[0]);
  close(fds[0]);
  // A failed fork is handled only now, so that both pipe ends are closed on this path too.
  if (pid < 0) {
    return;
  }
  if (number.empty()) {
    waitpid(pid, nullptr, 0);
    return;
  }
  server_ = pid;
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

// The guard matters beyond tidiness: kill with -1 would signal every process the user may signal.
// Waiting afterwards leaves no zombie.
VirtualDisplay::~VirtualDisplay() {
  if (server_ <= 0) {
    return;
  }
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

// Finds the game's window, paused or not, for the xdotool commands after it.
const std::string kSearch = "xdotool search --name '^Stakblok( \\(paused\\))?$' ";

void PressKeys(const std::string& keyNames) {
  Run(kSearch + "key --window %1 " + keyNames);
}

// With no --window, xdotool sends the key to whichever window has the focus, so the focus must
// have arrived first; --sync waits for that.
void HoldKey(const std::string& keyName, bool down) {
  Run(kSearch + "windowfocus --sync %1 " + (down ? "keydown " : "keyup ") + keyName);
}

void TypeKeys(const std::string& keyNames) {
  Run(kSearch + "windowfocus --sync %1 key " + keyNames);
}

void AddKeys(const std::vector<std::string>& keysymNames) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    throw std::runtime_error("cannot open the display");
  }
  int first = 0, last = 0, perKeycode = 0;
  XDisplayKeycodes(display, &first, &last);
  KeySym* map =
      XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
  auto name = keysymNames.begin();
  for (int keycode = first; keycode <= last && name != keysymNames.end(); ++keycode) {
    // The map is one flat array with perKeycode symbols for each key code: with first 8 and 7
    // symbols each, key code 10 starts at index 14.
    const KeySym* symbols = map + (keycode - first) * perKeycode;
    if (std::all_of(symbols, symbols + perKeycode, [](KeySym s) { return s == NoSymbol; })) {
      KeySym keysym = XStringToKeysym(name->c_str());
      XChangeKeyboardMapping(display, keycode, 1, &keysym, 1);
      ++name;
    }
  }
  XFree(map);
  XSync(display, False);
  XCloseDisplay(display);
  // Free key codes ran out before the names did. The names already placed stay in the map.
  if (name != keysymNames.end()) {
    throw std::runtime_error("no free key code for " + *name);
  }
}

// The shell gets the text in single quotes, so spaces and dollar signs arrive unchanged, but the
// text itself must hold no single quote.
void TypeText(const std::string& text) {
  Run(kSearch + "type --window %1 '" + text + "'");
}

void ResizeWindow(int width, int height) {
  Run(kSearch + "windowsize %1 " + std::to_string(width) + " " + std::to_string(height));
}

void HideWindow(bool hidden) {
  Run(kSearch + (hidden ? "windowunmap --sync %1" : "windowmap --sync %1"));
}

std::string WindowTitle() {
  FILE* pipe = popen((kSearch + "getwindowname %1").c_str(), "r");
  if (pipe == nullptr) {
    throw std::runtime_error("cannot run xdotool");
  }
  std::string title;
  for (int c; (c = std::fgetc(pipe)) != EOF && c != '\n';) {
    title += static_cast<char>(c);
  }
  pclose(pipe);
  return title;
}

// Reads the window dump that xwd writes: a header of big-endian 32-bit fields, the colour map,
// then the pixels in the server's byte order.
Capture CaptureWindow() {
  FILE* pipe = popen(("xwd -silent -id $(" + kSearch + "| head -n 1)").c_str(), "r");
  if (pipe == nullptr) {
    throw std::runtime_error("cannot run xwd");
  }
  std::string data;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    data.append(buffer, n);
  }
  pclose(pipe);
  if (data.size() < 100) {
    throw std::runtime_error("no window dump");
  }
  std::uint32_t headerSize = BigEndian(data, 0);
  Capture capture;
  capture.width = static_cast<int>(BigEndian(data, 16));
  capture.height = static_cast<int>(BigEndian(data, 20));
  bool lsbFirst = BigEndian(data, 28) == 0;
  std::uint32_t bitsPerPixel = BigEndian(data, 44), bytesPerLine = BigEndian(data, 48);
  std::uint32_t masks[3] = {BigEndian(data, 56), BigEndian(data, 60), BigEndian(data, 64)};
  std::uint32_t colourCount = BigEndian(data, 76);
  // Each colour map entry takes 12 bytes: a 107-byte header and 256 colours put the first pixel at
  // 107 + 3072 = 3179.
  std::size_t start = headerSize + colourCount * 12;
  if (bitsPerPixel != 32 || data.size() < start + bytesPerLine * capture.height) {
    throw std::runtime_error("unexpected window dump");
  }
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      // Rows are stepped by bytesPerLine, since a row may be padded beyond width * 4.
      std::size_t at = start + y * bytesPerLine + x * 4;
      std::uint32_t pixel = 0;
      for (int i = 0; i < 4; ++i) {
        auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i]));
        pixel |= byte << (lsbFirst ? 8 * i : 8 * (3 - i));
      }
      std::uint32_t rgb = 0;
      for (std::uint32_t mask : masks) {
        // The masks come in the order red, green, blue, so each turn pushes the earlier channels
        // up a byte: 0xFF0000 is shifted down by 16 and ends as the top byte of 0xRRGGBB.
        rgb = rgb << 8 | ((pixel & mask) >> LowestBit(mask) & 0xFF);
      }
      capture.rgb.push_back(rgb);
    }
  }
  return capture;
}

}  // namespace stakblok
