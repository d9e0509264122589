// One tab of the page plays at a time: the one holding the browser's lock on the game. Each tab
// reads the kept folder only once it holds the lock, and the tab that had it ends its program
// (which writes what it has) before it lets go, so no tab ever writes back an older copy of
// the settings and the record than the one kept. A tab that finds the game open elsewhere asks
// the player before it takes over.
const lockName = 'stakblok-game';
const channelName = 'stakblok';
const takeOverMessage = 'take over';

// Holds the lock until another tab asks for it; then `onTakenAway(release)` must end this tab's
// game and call release().
function holdUntilAsked(channel, onTakenAway) {
  return new Promise((release) => {
    channel.onmessage = (event) => {
      if (event.data !== takeOverMessage) return;
      channel.onmessage = null;
      onTakenAway(release);
    };
  });
}

// Resolves once this tab holds the game: at once when no other tab has it, else after
// `askTakeOver(take)` has shown the question and the player has called take(); with `takeOver`
// (the player has asked already) once the other tab has let go. Resolves to true when the
// player's own click took it over, so the program may start (and sound) without another action.
export function holdTheGame({takeOver, askTakeOver, onTakenAway}) {
  if (!navigator.locks || typeof BroadcastChannel !== 'function') return Promise.resolve(false);
  const channel = new BroadcastChannel(channelName);
  return new Promise((resolve) => {
    const waitForTurn = (byClick) => {
      channel.postMessage(takeOverMessage);
      navigator.locks.request(lockName, () => {
        resolve(byClick);
        return holdUntilAsked(channel, onTakenAway);
      });
    };
    if (takeOver) {
      waitForTurn(true);
      return;
    }
    navigator.locks.request(lockName, {ifAvailable: true}, (lock) => {
      if (!lock) {
        askTakeOver(() => waitForTurn(true));
        return undefined;
      }
      resolve(false);
      return holdUntilAsked(channel, onTakenAway);
    });
  });
}
