#pragma once

#include "app/headless_options.h"
#include "platform/platform.h"
#include "platform/virtual/sound_log.h"
#include "platform/virtual/virtual_backend.h"

namespace stakblok {

// The machine of one headless run: the virtual backend at the options' time of day and the
// platform on it. The notes go to the sound log only when the run writes one, since a long run
// would grow it note by note.
struct HeadlessMachine {
  explicit HeadlessMachine(const HeadlessOptions& options)
      : backend(options.startTimeOfDay), platform(backend) {
    if (!options.soundLog.empty()) {
      backend.SetAudioSink(soundLog);
    }
  }
  HeadlessMachine(const HeadlessMachine&) = delete;
  HeadlessMachine& operator=(const HeadlessMachine&) = delete;

  VirtualBackend backend;
  SoundLog soundLog;
  Platform platform;
};

}  // namespace stakblok
