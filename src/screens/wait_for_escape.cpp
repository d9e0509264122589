/*
 * Polls the keyboard in an empty loop until Escape is read.
 */
#include "screens/wait_for_escape.h"

#include "platform/keys.h"

namespace stakblok {

void WaitForEscape(Program& program) {
  while (program.platform.ReadKey() != keys::kEscape) {
  }
}

}  // namespace stakblok
