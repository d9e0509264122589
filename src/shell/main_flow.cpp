#include "shell/main_flow.h"

#include <memory>

#include "game/game_state.h"
#include "game/play_game.h"
#include "game/record_entry.h"
#include "persist/data_file.h"
#include "platform/keys.h"
#include "platform/rounding.h"
#include "screens/show_extras.h"
#include "screens/show_help.h"
#include "screens/show_options.h"
#include "screens/show_record.h"
#include "shell/main_menu.h"

namespace stakblok {

namespace {

// Played in the background (it starts with "mb") while the menu is typed and used.
constexpr const char* kTitleTune =
    "mbo3l12mlamsamlefgmsgmlfedmsdmldfamsamlgfemsemlefgmsgmlamsamlfmsfmldmsdmldd";
constexpr float kMenuTypingDelay = 0.01f;

enum class MenuOutcome { kPlay, kQuit };

// Every start of the main flow, at program start and after each game: all values cleared,
// the music player reset, the screen opened, the random generator seeded from the clock and
// the options and record read back from the file.
void StartMainFlow(Program& program) {
  Platform& platform = program.platform;
  program.Tell(&GameWatch::MainFlowStarting);
  program.ClearValues();
  program.game = std::make_shared<GameState>();
  platform.ResetMusic();
  platform.OpenScreen();
  platform.RandomSeed(platform.ClockSeconds());
  LoadDataFile(program);
  program.Tell(&GameWatch::SettingsRead);
  if (program.options.soundFx == Options::kSoundOn) {
    platform.PlayTune(kTitleTune);
  }
  program.menu.menuTypingDelay = kMenuTypingDelay;
}

// A game starts once the title tune has at most one note left to play.
void WaitForTitleTune(Program& program) {
  while (program.platform.QueuedNotes() >= 2) {
  }
}

// Runs `routine`; a request to quit while it runs first does `keep`, which saves what the
// player has won or set there.
void RunKeepingOnQuit(Program& program, void (&routine)(Program&), void (&keep)(Program&)) {
  try {
    routine(program);
  } catch (const StopProgram&) {
    keep(program);
    throw;
  }
}

// The main menu and the screens behind it, until the player starts a game or quits.
MenuOutcome RunMainMenu(Program& program) {
  for (;;) {
    DrawMainMenu(program);
    if (!ChooseMenuEntry(program)) {
      return MenuOutcome::kQuit;
    }
    if (program.keyPressed == keys::kF2) {
      ShowExtras(program);  // keeps each change at once
      continue;
    }
    switch (RoundToInt(program.menu.menuIndex)) {
      case 1:
        WaitForTitleTune(program);
        return MenuOutcome::kPlay;
      case 2:
        RunKeepingOnQuit(program, ShowOptions, SaveDataFile);  // the options as they stand
        break;
      case 3:
        ShowHelp(program);
        break;
      case 4:
        ShowRecord(program);
        break;
      default:
        return MenuOutcome::kQuit;
    }
  }
}

}  // namespace

void RunMainFlow(Program& program) {
  for (;;) {
    StartMainFlow(program);
    if (RunMainMenu(program) == MenuOutcome::kQuit) {
      return;
    }
    program.Tell(&GameWatch::GameStarting);
    RunKeepingOnQuit(program, PlayGame, KeepRecordOnQuit);  // the record the game beat
  }
}

}  // namespace stakblok
