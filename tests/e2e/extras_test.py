#!/usr/bin/env python3
"""The extras in the real window: with an extras file in $XDG_CONFIG_HOME/stakblok/ that sets
the ghost piece, a hard drop on Up, the key a for left and p for the pause, `stakblok --keys`
prints them; in the window the ghost shows below the falling piece, a moves it left, p pauses
and resumes (the title says so) and Up drops the piece at once; the game's replay is of version
2 with its extras, holds the keys as the actions they gave, and plays back on the headless
runner. Without the file there is no ghost. F2 in the main menu
opens the screen of the extras, where Right switches the ghost on, kept in the file.

    extras_test.py --game STAKBLOK --headless STAKBLOK-HEADLESS --output FOLDER"""

import glob
import os
import subprocess
import sys
import tempfile
import time

from manners_test import PAUSED_TITLE, wait_for_title
from xsession import XSession, check, run_script

EXTRAS = "ghost = on\nhard-drop = Up\nkey left = a\nkey pause = p\n"
# The board's inside, where only the pieces (and the ghost) are drawn.
BOARD = (110, 10, 208, 199)
# The brightest channel of a colour of the hue wheel at low intensity (6-bit level 16).
LOW_INTENSITY = 65


def ghost_pixels(picture):
    """The pixels of the board's inside in a colour of low intensity."""
    x0, y0, x1, y1 = BOARD
    count = 0
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            colour = picture.pixels[y * 320 + x]
            count += 1 if 0 < max(colour) <= LOW_INTENSITY else 0
    return count


def play(session, game, folder, keys, menu=(), during=lambda: None):
    """Starts a game in the window after pressing `menu` in the main menu, presses `keys` once
    the first piece falls, runs `during` and returns the picture then; Escape ends the game,
    Enter leaves the verdict and Escape the program."""
    process = session.start([game], folder, "stakblok-extras")
    window = session.find_window(process)
    time.sleep(6)
    for key in menu:
        session.press(key)
        time.sleep(0.4)
    session.press("Return")
    time.sleep(2)
    for key in keys:
        session.press(key)
        time.sleep(0.4)
    during()
    picture = session.capture(window).picture()
    session.press("Escape")
    time.sleep(3)
    verdict = session.capture(window).picture()
    session.leave_verdict(window, verdict)
    time.sleep(4)  # the main menu is typed
    session.press("Escape")
    status = process.wait(30)
    check(status == 0, f"the game ended with status {status}")
    return picture


def run(arguments, scratch):
    with XSession(arguments.output) as session:
        folder = tempfile.mkdtemp(dir=scratch)
        plain = play(session, arguments.game, folder, [])
        check(ghost_pixels(plain) == 0, "without an extras file the board shows a ghost")
        print("ok: without an extras file there is no ghost")

        os.makedirs(os.path.join(session.config_home, "stakblok"), exist_ok=True)
        with open(os.path.join(session.config_home, "stakblok", "extras"), "w") as out:
            out.write(EXTRAS)
        keys = session.run(arguments.game, "--keys").decode()
        check("left       a, Left\n" in keys and "pause      p, Pause\n" in keys and
              "hard-drop  Up\n" in keys and "ghost      on\n" in keys, f"--keys printed {keys!r}")
        print("ok: --keys prints the keys the extras file sets")

        folder = tempfile.mkdtemp(dir=scratch)
        def pause_and_resume():
            session.press("p")
            wait_for_title(session, PAUSED_TITLE, "p did not pause: no window titled paused")
            session.press("p")
            wait_for_title(session, "Stakblok", "p did not resume: the title speaks of the pause")

        shown = play(session, arguments.game, folder, ["a", "a"], during=pause_and_resume)
        check(ghost_pixels(shown) >= 100, f"the ghost shows {ghost_pixels(shown)} pixels")
        print("ok: the ghost shows below the falling piece")
        dated = sorted(glob.glob(os.path.join(folder, "replays", "2*.replay")))
        check(len(dated) == 1, f"replays: {dated}")
        text = open(dated[0], "rb").read().decode("latin-1")
        check(text.startswith("stakblok replay 2\n") and "\nextras ghost hard-drop\n" in text,
              f"the replay starts {text[:120]!r}")
        check(text.count(" Left\n") >= 2 and " a\n" not in text,
              "the replay does not hold a's presses as Left")
        check(" p\n" not in text and " Pause\n" not in text, "the pause key reached the game")
        print("ok: p pauses and resumes the game, which never gets it")

        folder = tempfile.mkdtemp(dir=scratch)
        play(session, arguments.game, folder, ["Up"])
        dated = sorted(glob.glob(os.path.join(folder, "replays", "2*.replay")))
        text = open(dated[0], "rb").read().decode("latin-1")
        check("\\x00\\x01\n" in text, "the replay holds no hard drop")
        result = subprocess.run([arguments.headless, "--replay", dated[0]], cwd=scratch,
                                capture_output=True, timeout=120)
        check(result.returncode == 0 and result.stdout.startswith(b"score 10 "),
              f"the headless replay: {result.returncode} {result.stdout!r} {result.stderr!r}")
        print("ok: a and Up act in the window, and the replay of version 2 plays back the same")

        with open(os.path.join(session.config_home, "stakblok", "extras"), "w") as out:
            out.write("# nothing yet\n")
        folder = tempfile.mkdtemp(dir=scratch)
        shown = play(session, arguments.game, folder, [], ["F2", "Right", "Escape"])
        with open(os.path.join(session.config_home, "stakblok", "extras")) as kept:
            check(kept.read() == "ghost = on\n", "the screen of the extras kept no ghost")
        check(ghost_pixels(shown) >= 100, f"the ghost set by F2 shows {ghost_pixels(shown)}")
        print("ok: F2's screen switches the ghost on, in the file and in the game that follows")


if __name__ == "__main__":
    sys.exit(run_script(__doc__, run, ("game", "headless"), "stakblok-extras-"))
