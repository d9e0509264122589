#pragma once

#include "app/run_program.h"
#include "recording/game_recorder.h"
#include "recording/game_replayer.h"
#include "recording/replay_text.h"

namespace stakblok {

// `routine` (the main flow) with every game it plays recorded by `recorder`, which keeps the
// game being played when the program ends in any way.
Routine Recorded(Routine routine, GameRecorder& recorder);

// `routine` (the main flow) played with `extras`: its keys translated as they choose.
Routine WithExtras(Routine routine, Extras extras, std::filesystem::path extrasFile);

// `routine` (the main flow) playing `replay` back through `replayer`, with its files in `files`
// when given (a MemoryFileStore, that the player's files are left alone): the recorded settings
// are written to the program's settings file first, so that it starts from them. It returns when
// the replay came to its end or went another way than the recording (the replayer tells which);
// a request to stop (a window closed, Escape, the end of a script) ends it as usual.
Routine Replayed(Routine routine, const Replay& replay, GameReplayer& replayer, FileStore* files);

}  // namespace stakblok
