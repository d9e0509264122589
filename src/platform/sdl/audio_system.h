#pragma once

namespace stakblok {

// Loads the ALSA library that SDL's driver will use (the same copy) and silences its own error
// lines (eight of them on a machine without a sound card; the game says in one line of its own
// that it plays silently). Returns the handle that keeps it loaded, or null where there is no
// ALSA (on Windows, always).
void* LoadQuietAlsa();
// Lets the library go again; null does nothing.
void UnloadAlsa(void* alsa);

// With periods this short the audio thread must run at once when the device asks, even on a
// busy machine: on Linux the calling thread moves into the system's real-time class where that
// is allowed (where it is not, it stays as SDL left it, at its highest ordinary priority). SDL
// itself asks only a desktop service for that, and none may be there. On Windows SDL's own
// time-critical priority is kept.
void RaiseAudioThread();

}  // namespace stakblok
