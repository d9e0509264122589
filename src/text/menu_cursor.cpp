/*
 * Runs the selection of a vertical menu in one loop: mark the current entry, wait for a key, wipe
 * the marks, then step or return. The selection lives in program.menu, so it outlasts the call.
 */
#include "text/menu_cursor.h"

#include <cmath>

#include "platform/keys.h"

namespace stakblok {

namespace {

// Prints the two markers of a menu entry: `left` in columns 1-2, `right` in columns 39-40.
void PrintMarkers(Platform& platform, float row, const char* left, const char* right) {
  platform.Locate(row, 1);
  platform.PrintText(left, true);
  platform.Locate(row, 39);
  platform.PrintText(right, true);
}

std::string WaitForKey(Platform& platform) {
  std::string key;
  while (key.empty()) {
    key = platform.ReadKey();
  }
  return key;
}

}  // namespace

void MenuCursor(Program& program, float count, float top) {
  Platform& platform = program.platform;
  float& menuIndex = program.menu.menuIndex;
  for (;;) {
    const float row = 2 * menuIndex + top;
    platform.SetTextColour(2 * menuIndex + 38);
    PrintMarkers(platform, row, "=>", "<=");
    program.keyPressed = WaitForKey(platform);
    PrintMarkers(platform, row, "  ", "  ");
    const std::string& key = program.keyPressed;
    if (key == keys::kDown) {
      menuIndex += 1;
    } else if (key == keys::kUp) {
      menuIndex -= 1;
    } else {
      // No other key touches menuDirection, so a caller that reads it must zero it before the
      // call.
      if (key == keys::kLeft) {
        program.menu.menuDirection = -1;
      } else if (key == keys::kRight) {
        program.menu.menuDirection = 1;
      }
      return;
    }
    // One formula wraps both ends: with 5 entries, 6 becomes |5 - 6| = 1 and 0 becomes |5 - 0| =
    // 5.
    if (menuIndex > count || menuIndex < 1) {
      menuIndex = std::fabs(count - menuIndex);
    }
  }
}

}  // namespace stakblok
