#pragma once

namespace stakblok {

// Loads the ALSA library that SDL's driver will use (the same copy) and silences its own error
// lines (eight of them on a machine without a sound card; the game says in one line of its own
// that it plays silently). Returns the handle that keeps it loaded, or null where there is no
// ALSA (on Windows, always).
void* LoadQuietAlsa();
// Lets the library go again; null does nothing.
void UnloadAlsa(void* alsa);

}  // namespace stakblok
