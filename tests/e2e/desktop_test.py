#!/usr/bin/env python3
"""The desktop game end to end: the real stakblok in a window under Xvfb, driven by X key
presses, shows at each stable moment exactly the picture that stakblok-headless shows after the
same keys, in every window shape; Escape ends it, and both leave the same settings file. A storm
of resizes and fullscreen toggles leaves it running; a request to quit (window close, Alt+F4,
SIGTERM, SIGINT, SIGHUP) at the end of a game or on the options screen ends it at once, showing
no more frames, and keeps the record it beat or the options set.

    desktop_test.py --game STAKBLOK --headless STAKBLOK-HEADLESS --output FOLDER [--launcher CMD]
                    [--portable-mark NAME]

With --launcher (say wine64), the game is started through that command: the quit signals and the
messages without a sound device or a display, which are Linux's, are left out. With
--portable-mark (Windows, where the game keeps its files in a folder of its own, wherever it is
started), each run starts a copy of the game in its folder, with the file NAME beside it that
makes the copy keep its files there.

FOLDER receives the logs and, for a moment that does not match, the captured and the expected
pictures."""

import os
import random
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

from xsession import (HANG_GUARD, TestFailure, XSession, picture_from_dump, read_bytes,
                      read_png_palette, run_script)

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

# Level 0, sound off, no time limit, width 10, a record of 0 points held by Korvash, style 3.
LOW_RECORD_LINE = b" 0 , 1 , 0 , 10 , 0 , 5 , 6 ,Korvash, 7 , 3 \r\n"


@dataclass
class QuitCase:
    name: str
    request: str  # "close", "alt+F4" or a signal's name
    after_verdict: tuple = ()  # ("Return", TEXT) to go on to the name prompt and type TEXT
    wait: float = 0  # seconds from the end of the game (or of the typing) to the request
    holder: bytes = b"Korvash"  # the record holder the file then names


QUIT_CASES = (
    QuitCase("during the curtain", "SIGTERM", wait=0.3),
    QuitCase("at You Won !", "close", wait=4),
    QuitCase("while the congratulation rises", "SIGHUP", ("Return", ""), wait=0.2),
    QuitCase("at the name prompt", "alt+F4", ("Return", "Ann"), wait=0.5, holder=b"Ann"),
    QuitCase("at the name prompt", "SIGINT", ("Return", "Bo"), wait=0.5, holder=b"Bo"),
)
# Frames the game may show after a request to quit: the one it may be drawing as the request
# comes. The game notices the request at its next wait, however slow the machine; one that ran
# the curtain or the rising congratulation on would show a frame for each of their steps, and
# one that ignored the request would still run when the hang guard ends the wait.
QUIT_FRAMES = 1
# The file in the game's folder where the desktop backend notes each frame it shows (the
# benchmarks' timing log, bench/README.md).
TIMING_LOG = "timing.log"
STORM_BURSTS = 40
MOMENT_TIMEOUT = HANG_GUARD  # seconds for the window to show a moment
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

    def __init__(self, session, command, folder, **start):
        self.session = session
        # Each run opens its window as on a first start, whatever an earlier one left.
        shutil.rmtree(os.path.join(session.config_home, "stakblok"), ignore_errors=True)
        self.process = session.start(command(folder), folder, "stakblok", **start)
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

    def wait_for_end(self, timeout=HANG_GUARD):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the game was still running {timeout} s after Escape")


def frames_shown(folder):
    """How many frames the game started with the timing log has shown."""
    return read_bytes(os.path.join(folder, TIMING_LOG)).count(b"\npresent ")


def request_quit(session, game, request, folder):
    """Makes the request and returns how many frames the game showed after it, until its end."""
    if request == "close":
        session.close(game.window)
    elif request == "alt+F4":
        session.press("alt+F4")
    else:
        game.process.send_signal(getattr(signal, request))
    shown = frames_shown(folder)
    try:
        status = game.process.wait(HANG_GUARD)
    except subprocess.TimeoutExpired:
        raise TestFailure(f"{request}: the game was still running {HANG_GUARD} s later")
    if status != 0:
        raise TestFailure(f"{request}: the game ended with status {status}")
    return frames_shown(folder) - shown


def check_quick_end(what, frames):
    if frames > QUIT_FRAMES:
        raise TestFailure(f"{what}: the game showed {frames} frames before it ended")


def record_fields(folder):
    return [field.strip() for field in read_bytes(os.path.join(folder, "stakblok.dat")).split(b",")]


def timed_run(session, command, folder):
    """The game, noting in its timing log each frame it shows."""
    return DesktopRun(session, command, folder, extra_environment={"STAKBLOK_TIMING_LOG":
                                                                   TIMING_LOG})


def quit_during_end_of_game(session, command, case, folder):
    """A game that beats a record of 0 (the pieces dropped to the floor), ended with Escape,
    then the request at the case's moment: the record must be in the file."""
    with open(os.path.join(folder, "stakblok.dat"), "wb") as data:
        data.write(LOW_RECORD_LINE)
    game = timed_run(session, command, folder)
    session.press("Return")  # read once the menu is typed
    time.sleep(6)
    session.press(*["Down"] * 40)
    session.press("Escape")
    if case.after_verdict:
        time.sleep(4)
        key, text = case.after_verdict
        session.press(key)
        if text:
            time.sleep(2)
            session.run("xdotool", "type", "--delay", "60", text)
    time.sleep(case.wait)
    frames = request_quit(session, game, case.request, folder)
    what = f"{case.request} {case.name}"
    check_quick_end(what, frames)
    fields = record_fields(folder)
    if int(fields[4]) < 10 or fields[7] != case.holder:
        raise TestFailure(f"{what}: the file holds {b','.join(fields)!r}")
    print(f"ok: {what} ends after {frames} frames and keeps the record of {int(fields[4])} "
          f"points for {case.holder.decode()}")


def quit_on_options_screen(session, command, folder):
    game = timed_run(session, command, folder)
    session.press("Down", "Return")
    time.sleep(11)  # the menu and then the options screen typed out
    session.press("Up", "Right")  # the style, from 3 to 4
    time.sleep(0.5)
    frames = request_quit(session, game, "close", folder)
    check_quick_end("close on the options screen", frames)
    style = record_fields(folder)[9]
    if style != b"4":
        raise TestFailure(f"close on the options screen: the file keeps style {style!r}")
    print(f"ok: close on the options screen ends after {frames} frames and keeps the new style")


def resize_storm(session, command, folder):
    """Bursts of resizes and fullscreen toggles, 50 ms apart, each burst sent at once: the
    sequence that crashed the scaler (1280 x 3000, F11, 640 x 480, F11), then random ones; the
    first burst also makes the window as large as X allows (a picture past 2 GiB crashed the
    painting). The game must live through them and still end on Escape."""
    game = DesktopRun(session, command, folder)
    pick = random.Random(5)
    for burst in range(STORM_BURSTS):
        actions = [(1280, 3000), "F11", (640, 480), "F11"]
        if burst == 0:
            actions += [(32767, 32767), (25000, 25000)]
        actions += ["F11" if pick.random() < 0.3 else (pick.randint(320, 2400),
                                                       pick.randint(240, 3000)) for _ in range(4)]
        words = []
        for action in actions:
            words += ["key", "F11"] if action == "F11" else ["windowsize", game.window,
                                                              *map(str, action)]
        if game.process.poll() is not None:
            raise TestFailure(f"the game ended with status {game.process.returncode} during "
                              "the resize storm")
        session.run("xdotool", *words)
        time.sleep(0.05)
    # Without a window manager to carry out the fullscreen requests, SDL's idea of the window's
    # size may stay apart from the X server's, so what it shows is not compared here.
    time.sleep(1)
    if game.process.poll() is not None:
        raise TestFailure(f"the game ended with status {game.process.returncode} after the "
                          "resize storm")
    print(f"ok: the game lives through {STORM_BURSTS} bursts of resizes and fullscreen toggles")
    session.press("Escape")
    if game.wait_for_end() != 0:
        raise TestFailure("after the resize storm the game ended with a failure")


def check_display_messages(command, folder):
    """Without a display the game says which one it tried."""
    plain = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for extra, message in (({}, "no display: DISPLAY is not set"),
                           ({"DISPLAY": ":1999"}, "cannot open display :1999")):
        result = subprocess.run(command(folder), cwd=folder, env=dict(plain, **extra),
                                capture_output=True, timeout=30)
        if result.returncode != 1 or f"stakblok: {message}\n" not in result.stderr.decode():
            raise TestFailure(f"with {extra or 'no DISPLAY'}: status {result.returncode}, "
                              f"{result.stderr.decode()!r}")
        print(f"ok: {message}")


def run_without_sound_device(session, command, folder, stderr):
    """The game on a sound device that does not exist, its standard error to `stderr`, ended
    with Escape once its title tune has tried to sound."""
    game = DesktopRun(session, command, folder, output=stderr,
                      extra_environment={"SDL_AUDIODRIVER": "alsa",
                                         "AUDIODEV": "stakblok-no-such-device"})
    time.sleep(2)
    session.press("Escape")
    return game.wait_for_end()


def check_sound_messages(session, command, folder):
    """Without a sound device one line says the game plays silently, and nothing of ALSA's
    own; with standard error a closed pipe that line fails, and the game goes on."""
    log_path = os.path.join(folder, "errors.txt")
    with open(log_path, "wb") as log:
        status = run_without_sound_device(session, command, folder, log)
    lines = read_bytes(log_path).decode().splitlines()
    lines = [line for line in lines if line and "Sanitizer" not in line]
    if status != 0 or len(lines) != 1 or "the game plays silently" not in lines[0]:
        raise TestFailure(f"without a sound device: status {status}, standard error {lines!r}")
    print(f"ok: without a sound device one line: {lines[0]}")
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        status = run_without_sound_device(session, command, folder, write_end)
    finally:
        os.close(write_end)
    if status != 0:
        raise TestFailure(f"with standard error a closed pipe the game ended with status {status}")
    print("ok: with standard error a closed pipe the game runs and ends with status 0")


def run(arguments, scratch):
    def fresh_folder():
        return tempfile.mkdtemp(dir=scratch)

    folders = headless_folder, game_folder = fresh_folder(), fresh_folder()

    def command(folder):
        """The command that starts the game with its files in `folder`."""
        if not arguments.portable_mark:
            return arguments.launcher + [arguments.game]
        copy = shutil.copy(arguments.game, folder)
        open(os.path.join(folder, arguments.portable_mark), "wb").close()
        return arguments.launcher + [copy]

    expected = expected_pictures(arguments.headless, headless_folder)
    with XSession(arguments.output) as session:
        game = DesktopRun(session, command, game_folder)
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
    with XSession(arguments.output) as session:
        resize_storm(session, command, fresh_folder())
        for case in quit_cases(arguments.launcher):
            quit_during_end_of_game(session, command, case, fresh_folder())
        quit_on_options_screen(session, command, fresh_folder())
        if arguments.launcher:
            print("skipped: the messages without a sound device or a display, which are Linux's")
            return
        check_sound_messages(session, command, fresh_folder())
    check_display_messages(command, fresh_folder())


def quit_cases(launcher):
    """The quit cases for the game as started: a Windows program (through Wine) gets no POSIX
    signals, only the window's own requests."""
    if not launcher:
        return QUIT_CASES
    print("skipped: the quit signals, which a Windows program does not get")
    return [case for case in QUIT_CASES if not case.request.startswith("SIG")]


if __name__ == "__main__":
    sys.exit(run_script(__doc__, run, ("game", "headless", ("launcher", {
        "type": shlex.split, "default": []}), ("portable-mark", {"default": None})),
        "stakblok-desktop-"))
