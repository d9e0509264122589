#include "bot.h"

#include "piece_placer.h"
#include "platform/keys.h"

namespace stakblok {

namespace {

constexpr Micros kMillisecond = kMicrosPerSecond / 1000;
// After a key the bot looks again soon; with nothing to do it looks about once a clock step.
constexpr Micros kAfterKey = 20 * kMillisecond;
constexpr Micros kIdle = 60 * kMillisecond;
constexpr Micros kSlow = 250 * kMillisecond;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

Bot::Bot(Scenario& scenario, Planner planner, MenuHook menuHook)
    : scenario_(scenario), planner_(std::move(planner)), menuHook_(std::move(menuHook)) {}

void Bot::Start(double atSeconds) {
  scenario_.GetBackend().ScheduleAction(MicrosFromSeconds(atSeconds), [this] { Tick(); });
}

void Bot::Tick() {
  const Micros wait = Act();
  if (wait > 0) {
    VirtualBackend& backend = scenario_.GetBackend();
    backend.ScheduleAction(backend.Now() + wait, [this] { Tick(); });
  }
}

// From as few text rows as tell the screens apart.
Bot::Phase Bot::Look() const {
  const std::string top = scenario_.Row(1);
  if (Contains(top, "Score:")) {
    return Contains(scenario_.Row(23), "<ENTER> to continue...") ? Phase::kVerdict : Phase::kGame;
  }
  if (Contains(top, "<*> Stakblok <*>")) {
    return scenario_.Row(8).starts_with("=>") ? Phase::kMenu : Phase::kOther;
  }
  return Contains(scenario_.Row(6), "Please, Enter Your Name:") ? Phase::kNamePrompt
                                                                : Phase::kOther;
}

Micros Bot::Act() {
  switch (Look()) {
    case Phase::kMenu:
      return ActInMenu();
    case Phase::kGame:
      return ActInGame();
    case Phase::kVerdict:
      return ActInVerdict();
    case Phase::kNamePrompt:
      return ActAtNamePrompt();
    case Phase::kOther:
      break;
  }
  return kIdle;
}

// Returns 0, and looks no more, when the hook stops the bot.
Micros Bot::ActInMenu() {
  inGame_ = false;
  if (!menuHook_(gamesStarted_ + 1)) {
    return 0;
  }
  Press(keys::kEnter);
  return kSlow;
}

Micros Bot::ActInGame() {
  if (!inGame_) {
    BeginGame();
  }
  NoteFallingPiece();
  const bool enough = plan_.pieces > 0 && piecesSeen_ > plan_.pieces;
  const bool late = plan_.escapeAt > 0 && scenario_.NowSeconds() >= plan_.escapeAt;
  const std::string key = enough || late ? keys::kEscape : GameKey();
  if (key.empty()) {
    return kIdle;
  }
  Press(key);
  return kAfterKey;
}

void Bot::BeginGame() {
  inGame_ = true;
  ++gamesStarted_;
  plan_ = planner_(gamesStarted_);
  verdictSeen_ = nameTyped_ = false;
  piecesSeen_ = 0;
  lastGameStart_ = scenario_.NowSeconds();
  plannedPiece_ = plannedNext_ = -1;
}

// The falling piece's number and the next one's change with every piece that comes in (the next
// piece always differs from the falling one); a new piece gets its place.
void Bot::NoteFallingPiece() {
  const GameState& game = *scenario_.GetProgram().game;
  if (game.currentPiece == plannedPiece_ && game.nextPiece == plannedNext_) {
    return;
  }
  plannedPiece_ = game.currentPiece;
  plannedNext_ = game.nextPiece;
  ++piecesSeen_;
  target_ = plan_.style == Style::kPlace ? ChoosePlacement(game) : std::nullopt;
}

std::string Bot::GameKey() {
  const std::string mashed[] = {keys::kLeft, keys::kRight, keys::kDown, keys::kSpace,
                                keys::kTab,  keys::kUp,    "x"};
  switch (plan_.style) {
    case Style::kPlace:
      return PlacingKey();
    case Style::kMash:
      return mashed[random_() % std::size(mashed)];
    case Style::kLeaveAlone:
      break;
  }
  return "";
}

std::string Bot::PlacingKey() {
  if (!target_) {
    return "";
  }
  const GameState& game = *scenario_.GetProgram().game;
  const PieceCells cells = CellsOf(game.pieceTable, game.currentPiece);
  if (cells != target_->cells) {
    // Tab turns a quarter counter-clockwise, Space clockwise: Tab when that is one turn away.
    return TurnedClockwise(target_->cells) == cells ? keys::kTab : keys::kSpace;
  }
  if (game.pieceColumn < target_->column) {
    return keys::kRight;
  }
  if (game.pieceColumn > target_->column) {
    return keys::kLeft;
  }
  return plan_.drop ? keys::kDown : "";
}

Micros Bot::ActInVerdict() {
  if (!verdictSeen_) {
    verdictSeen_ = true;
    ++gamesEnded_;
    lastVerdict_ = scenario_.NowSeconds();
  }
  Press(keys::kEnter);
  return kSlow;
}

Micros Bot::ActAtNamePrompt() {
  if (!nameTyped_) {
    nameTyped_ = true;
    ++namesTyped_;
    for (const char character : plan_.nameLines) {
      Press(character == '\n' ? keys::kEnter : std::string(1, character));
    }
    Press(keys::kEnter);
  }
  return kSlow;
}

void Bot::Press(const std::string& key) {
  VirtualBackend& backend = scenario_.GetBackend();
  backend.ScheduleKey(backend.Now(), key);
}

}  // namespace stakblok
