#pragma once

#include <functional>

#include "app/headless_options.h"
#include "app/headless_script.h"
#include "platform/platform.h"
#include "platform/virtual/sound_log.h"
#include "platform/virtual/virtual_backend.h"

namespace stakblok {

// The machine of one headless run: the virtual backend at the options' time of day and the
// platform on it. The notes go to the sound log only when the run writes one, since a long run
// would grow it note by note.
struct HeadlessMachine {
  explicit HeadlessMachine(const HeadlessOptions& options);
  HeadlessMachine(const HeadlessMachine&) = delete;
  HeadlessMachine& operator=(const HeadlessMachine&) = delete;

  VirtualBackend backend;
  SoundLog soundLog;
  Platform platform;
};

using OutputHandler = std::function<void(const OutputRequest&)>;

// Schedules the script's keys on the machine and `output` at the moment of each of its output
// commands; the program is stopped where the script ends.
void ScheduleScript(const Script& script, HeadlessMachine& machine, const OutputHandler& output);

}  // namespace stakblok
