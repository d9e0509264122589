/*
 * Wraps a routine in another that prepares the Program before running it, so that wrappers can be
 * nested and given to RunProgram like a plain routine. The recorder, replay, replayer and file
 * store are held by reference or pointer and must outlive the returned routine.
 */
#include "app/recorded_routines.h"

#include <utility>

#include "persist/data_file.h"
#include "persist/data_line.h"

namespace stakblok {

Routine Recorded(Routine routine, GameRecorder& recorder) {
  return [routine = std::move(routine), &recorder](Program& program) {
    program.watch = &recorder;
    try {
      routine(program);
    } catch (...) {
      // A stop or a fatal error arrives as an exception; it is passed on so that RunProgram still
      // chooses the exit status from it.
      recorder.ProgramEnding(program);
      throw;
    }
    recorder.ProgramEnding(program);
  };
}

Routine WithExtras(Routine routine, Extras extras, std::filesystem::path extrasFile) {
  return [routine = std::move(routine), extras = std::move(extras),
          extrasFile = std::move(extrasFile)](Program& program) {
    program.extras = extras;
    program.extrasFile = extrasFile;
    program.platform.TranslateKeys(KeyTranslation(extras));
    routine(program);
  };
}

Routine Replayed(Routine routine, const Replay& replay, GameReplayer& replayer, FileStore* files) {
  return [routine = std::move(routine), &replay, &replayer, files](Program& program) {
    if (files != nullptr) {
      program.files = files;
    }
    // Should it fail, the file is read as it is and the recorded settings still replace it.
    const std::string line = FormatDataLine(replay.settings, replay.record);
    // Comes after the change of `files` and before the routine, which must find the recorded
    // settings in place.
    FilesOf(program).RewriteFile(program.dataFile, 0, [&line](const std::string&) { return line; });
    program.watch = &replayer;
    try {
      routine(program);
    } catch (const ReplayEnded&) {
      replayer.Ended(program);
    } catch (const ReplayDiverged& divergence) {
      replayer.Diverged(divergence.what());
    }
  };
}

}  // namespace stakblok
