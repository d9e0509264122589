#include "screens/show_record.h"

#include <algorithm>

#include "screens/wait_for_escape.h"
#include "text/text_at.h"

namespace stakblok {

namespace {

constexpr float kTypingPause = 0.01f;
constexpr std::size_t kScreenColumns = 40;

// Types the line built in textLine, rainbow-coloured from `colour`, one row below the row the
// previous line left the cursor on. A line wider than the screen (a hand-edited name) is cut so
// that it ends at column 40.
void TypeRecordLine(Program& program, float colour) {
  program.textLine.resize(std::min(program.textLine.size(), kScreenColumns));
  TextAt(program, program.textLine, program.platform.CursorRow() + 1, 0, colour, 1, kTypingPause);
}

}  // namespace

void ShowRecord(Program& program) {
  const Record& record = program.record;
  program.platform.ClearScreen();
  TextAt(program, "<+> High Score <+>", 1, 0, 32, 1, 0);
  TextAt(program, "<_>____________<_>", program.platform.CursorRow(), 0, 55, -1, 0);
  program.textLine = "Name: " + record.recordName;
  TypeRecordLine(program, 32);
  program.textLine = "Lines:" + NumberText(record.recordLines);
  TypeRecordLine(program, 39);
  program.textLine = "* Score:" + NumberText(record.recordScore) + " *";
  TypeRecordLine(program, 45);
  program.textLine = "Level:" + NumberText(record.recordLevel);
  TypeRecordLine(program, 50);
  program.textLine = "Time:" + NumberText(record.recordTime);
  TypeRecordLine(program, 55);
  TextAt(program, "<ESCAPE> to go back...", 23, 0, 14, 0, 0);
  WaitForEscape(program);
}

}  // namespace stakblok
