#!/usr/bin/env python3
"""The desktop game end to end: the real stakblok in a window under Xvfb, driven by X key
presses, shows at each stable moment exactly the picture that stakblok-headless shows after the
same keys, in every window shape; Escape ends it, and both leave the same settings file.

    desktop_test.py --game STAKBLOK --headless STAKBLOK-HEADLESS --output FOLDER [--launcher CMD]

With --launcher (say wine64), the game is started through that command.

FOLDER receives the logs and, for a moment that does not match, the captured and the expected
pictures."""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

from xsession import TestFailure, XSession, picture_from_dump, read_png_palette

# Parts of the play screen that the clock decides: the random pieces (the board inside its
# frame, the preview inside its box) and the seconds counter.
BOARD = (110, 0, 208, 199)
PREVIEW = (30, 91, 78, 139)
SECONDS = (0, 152, 108, 159)

HEADLESS_KEYS = {"Return": "Enter"}


@dataclass
class Moment:
    name: str
    keys: tuple  # X key names pressed to get there
    seconds: float  # how long the headless runner lets the program run after the keys
    window: tuple = None  # a new window size (width, height) before the keys
    ignored: tuple = ()  # boxes (x0, y0, x1, y1) of the picture that are not compared
    repeat_keys: bool = False  # press the keys again while the screen stays as it was


MOMENTS = (
    Moment("typed main menu", (), 8),
    Moment("options screen, wide window", ("Down", "Return"), 5, window=(1000, 600)),
    Moment("help screen, tall window", ("Escape", "Down", "Down", "Return"), 7,
           window=(700, 800)),
    Moment("record screen, small window", ("Escape", "Down", "Down", "Down", "Return"), 5,
           window=(333, 251)),
    Moment("play screen", ("Escape", "Return"), 2, window=(1280, 960),
           ignored=(BOARD, PREVIEW, SECONDS)),
    Moment("end of the game", ("Escape",), 6, ignored=(PREVIEW, SECONDS)),
    # An Enter read while the verdict tune still has notes to start is dropped by the game.
    Moment("main menu typed again after the game", ("Return",), 9, repeat_keys=True),
)
QUIT_KEYS = ("Escape",)

MOMENT_TIMEOUT = 40  # seconds for the window to show a moment
SETTLE_CAPTURES = 2  # successive captures that must show it


def headless_script(moments):
    lines = []
    for number, moment in enumerate(moments):
        lines += [f"key {HEADLESS_KEYS.get(key, key)}" for key in moment.keys]
        lines += [f"wait {moment.seconds}", f"dump moment-{number}.bin",
                  f"shot moment-{number}.png"]
    lines += [f"key {HEADLESS_KEYS.get(key, key)}" for key in QUIT_KEYS]
    return "\n".join(lines) + "\n"


def expected_pictures(headless, folder):
    """The headless runner's picture of each moment."""
    with open(os.path.join(folder, "script.txt"), "w") as script:
        script.write(headless_script(MOMENTS))
    result = subprocess.run([headless, "--script", "script.txt"], cwd=folder,
                            capture_output=True, timeout=120)
    if result.returncode != 0:
        raise TestFailure(f"stakblok-headless ended with status {result.returncode}: "
                          f"{result.stderr.decode().strip()}")
    palette = read_png_palette(os.path.join(folder, "moment-0.png"))
    return [picture_from_dump(os.path.join(folder, f"moment-{n}.bin"), palette)
            for n in range(len(MOMENTS))]


class DesktopRun:
    """The game on the X display, and what its window shows."""

    def __init__(self, session, command, folder):
        self.session = session
        self.process = session.start(command, folder, "stakblok")
        self.window = session.find_window(self.process)

    def capture(self):
        return self.session.capture(self.window)

    def wait_for(self, moment, expected, previous, output):
        """Waits until successive captures all show `expected`; presses the moment's keys
        again while the window still shows `previous`, if the moment asks for it."""
        deadline = time.monotonic() + MOMENT_TIMEOUT
        next_press = time.monotonic() + 3
        agreeing = 0
        while True:
            if self.process.poll() is not None:
                raise TestFailure(f"{moment.name}: the game ended with status "
                                  f"{self.process.returncode}")
            image = self.capture()
            picture = image.picture()
            differences = expected.differences(picture, moment.ignored)
            agreeing = agreeing + 1 if not differences else 0
            if agreeing == SETTLE_CAPTURES:
                self.check_bars(moment, image)
                return
            if time.monotonic() > deadline:
                self.report_mismatch(moment, picture, expected, differences, output)
            if moment.repeat_keys and time.monotonic() > next_press and previous is not None \
                    and not previous.differences(picture, moment.ignored):
                self.session.press(*moment.keys)
                next_press = time.monotonic() + 3
            time.sleep(0.2)

    @staticmethod
    def check_bars(moment, image):
        border = image.coloured_border_pixel()
        if border is not None:
            raise TestFailure(f"{moment.name}: window pixel {border} beside the picture, of a "
                              f"{image.width} x {image.height} window, is not black")

    @staticmethod
    def report_mismatch(moment, picture, expected, differences, output):
        stem = os.path.join(output, moment.name.replace(" ", "-").replace(",", ""))
        picture.write_png(f"{stem}-captured.png")
        expected.write_png(f"{stem}-expected.png")
        xs = [x for x, _ in differences]
        ys = [y for _, y in differences]
        raise TestFailure(
            f"{moment.name}: after {MOMENT_TIMEOUT} s the window still differs from the "
            f"headless picture in {len(differences)} pixels, within x {min(xs)}-{max(xs)}, "
            f"y {min(ys)}-{max(ys)} (see {stem}-*.png)")

    def resize(self, width, height):
        self.session.run("xdotool", "windowsize", "--sync", self.window, str(width),
                         str(height))

    def wait_for_end(self, timeout=30):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the game was still running {timeout} s after Escape")


def read_bytes(path):
    with open(path, "rb") as source:
        return source.read()


def run(arguments, folders):
    headless_folder, game_folder = folders
    expected = expected_pictures(arguments.headless, headless_folder)
    with XSession(arguments.output) as session:
        game = DesktopRun(session, arguments.launcher + [arguments.game], game_folder)
        previous = None
        for moment, picture in zip(MOMENTS, expected):
            if moment.window:
                game.resize(*moment.window)
            if moment.keys:
                session.press(*moment.keys)
            game.wait_for(moment, picture, previous, arguments.output)
            print(f"ok: {moment.name}")
            previous = picture
        session.press(*QUIT_KEYS)
        status = game.wait_for_end()
        if status != 0:
            raise TestFailure(f"the game ended with status {status} (see stakblok.log)")
    print("ok: Escape on the main menu ends the game with status 0")
    files = [read_bytes(os.path.join(folder, "stakblok.dat")) for folder in folders]
    if files[0] != files[1]:
        raise TestFailure(f"stakblok.dat differs: game {files[1]!r}, headless {files[0]!r}")
    print("ok: both leave the same stakblok.dat")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--launcher", type=shlex.split, default=[])
    arguments = parser.parse_args()
    os.makedirs(arguments.output, exist_ok=True)
    folders = [tempfile.mkdtemp(prefix=f"stakblok-{side}-") for side in ("headless", "game")]
    try:
        run(arguments, folders)
    except (TestFailure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        for folder in folders:
            shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
