#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_translation.h"
#include "platform/keys.h"
#include "platform/pause_clock.h"

namespace stakblok {

// The actions whose keys a player may choose, each with the key the described game gives it. The
// pause's keys never reach the program: the backends catch them (Backend::SetPauseKeys).
struct KeyAction {
  std::string_view name;
  const std::string& describedKey;
};

inline const auto kKeyActions = std::to_array<KeyAction>({
    {"left", keys::kLeft},
    {"right", keys::kRight},
    {"down", keys::kDown},
    {"turn", keys::kSpace},
    {"turn-back", keys::kTab},
    {"enter", keys::kEnter},
    {"escape", keys::kEscape},
    {"pause", kPauseKey},
});

// What goes beyond the described game, every part off by default: chosen keys, a key that drops
// the piece at once, and the ghost piece. Kept in a file of its own (persist/extras_file.h),
// never in the settings line; a replay records it.
struct Extras {
  // By action (kKeyActions): the key the player chose, or "" for the described one alone.
  std::array<std::string, kKeyActions.size()> keys;
  std::string hardDropKey;  // "": no hard drop
  bool ghost = false;

  bool operator==(const Extras&) const = default;
  bool Any() const { return *this != Extras{}; }
};

// What the keys the player chose give (Platform::TranslateKeys): an action's key its described
// key (the pause's kPauseKey), the hard drop's key keys::kHardDrop. The described key of an action
// keeps doing it unless it was chosen for another.
KeyTranslationTable KeyTranslation(const Extras& extras);
// The keys that do action `action` of kKeyActions: the chosen one first, if any.
std::vector<std::string> KeysOfAction(const Extras& extras, std::size_t action);

}  // namespace stakblok
