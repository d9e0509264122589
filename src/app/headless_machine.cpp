/*
 * Sets up the virtual machine of a run and queues a script's keys and outputs on its backend.
 */
#include "app/headless_machine.h"

#include <variant>

namespace stakblok {

HeadlessMachine::HeadlessMachine(const HeadlessOptions& options)
    : backend(options.startTimeOfDay), platform(backend) {
  if (!options.soundLog.empty()) {
    backend.SetAudioSink(soundLog);
  }
}

void ScheduleScript(const Script& script, HeadlessMachine& machine, const OutputHandler& output) {
  for (const ScriptStep& step : script.steps) {
    if (const auto* press = std::get_if<KeyPress>(&step.action)) {
      machine.backend.ScheduleKey(step.at, press->key);
    } else {
      // The callback holds its own copies of the handler and the request, so it depends on neither
      // `script` nor `output` after this call.
      machine.backend.ScheduleAction(
          step.at, [output, request = std::get<OutputRequest>(step.action)] { output(request); });
    }
  }
  machine.backend.SetEndTime(script.end);
}

}  // namespace stakblok
