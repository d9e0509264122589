#!/usr/bin/env python3
"""The desktop game's pause and its manners, end to end: the real stakblok under Xvfb, driven
by xdotool. `--help` and `--version` print and touch nothing, an unknown option is one line and
status 2. The Pause key stops a timed game's clock and time limit for 10 s under a still, dimmed
picture titled "Stakblok (paused)", and the key that resumes is not the game's. The window has
the game's class and icon, hides the pointer at rest and in fullscreen, and opens again as it
was left (size, fullscreen, maximised: under a window manager, Openbox), from its file in
$XDG_CONFIG_HOME/stakblok.

    manners_test.py --game STAKBLOK --headless STAKBLOK-HEADLESS --output FOLDER"""

import ctypes
import ctypes.util
import os
import subprocess
import sys
import tempfile
import time

from xsession import (HANG_GUARD, XSession, check, picture_from_dump, read_png_palette,
                      run_script, wait_until)

WINDOW_CLASS = "io.github.stakblok.Stakblok"
# Level 0, sound off, a time limit of 12 s, width 10, a record of 0 points, style 3.
TIMED_LINE = b" 0 , 1 , 12 , 10 , 0 , 5 , 6 ,Korvash, 7 , 3 \r\n"
# Parts of the play screen that the clock decides: the board, the preview and the seconds.
BOARD = (110, 0, 208, 199)
PREVIEW = (30, 91, 78, 139)
SECONDS = (0, 152, 108, 159)


def listing(folder):
    return sorted(os.path.relpath(os.path.join(top, name), folder)
                  for top, folders, files in os.walk(folder) for name in folders + files)


def check_command_line(game, scratch):
    """--help and --version print and end with 0 before any window or file; anything else is
    one line on standard error and status 2."""
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       DISPLAY=":1999")  # a display that is not there: no window could open
    for arguments, status, output in ((["--help"], 0, "Usage: stakblok"),
                                      (["--version"], 0, "stakblok "),
                                      (["--frob"], 2, ""), (["-x", "--help"], 2, ""),
                                      (["game.dat"], 2, "")):
        result = subprocess.run([game, *arguments], cwd=home, env=environment,
                                capture_output=True, timeout=30)
        stdout, stderr = result.stdout.decode(), result.stderr.decode()
        shown = " ".join(arguments)
        check(result.returncode == status, f"{shown}: status {result.returncode}, {stderr!r}")
        check(stdout.startswith(output), f"{shown}: printed {stdout!r}")
        if status == 0:
            check(stderr == "", f"{shown}: said {stderr!r}")
        else:
            check(stdout == "" and stderr.count("\n") == 1 and stderr.startswith("stakblok: "),
                  f"{shown}: printed {stdout!r}, said {stderr!r}")
    check(listing(home) == [], f"the command lines left {listing(home)} behind")
    print("ok: --help and --version print and end with 0, touching nothing; a bad command "
          "line is one line and status 2")


def window_property(session, window, name):
    return session.run("xprop", "-id", window, name).decode().strip()


def window_named(session, title):
    found = subprocess.run(["xdotool", "search", "--name", f"^{title}$"],
                           env=session.environment, capture_output=True)
    return found.stdout.split()


PAUSED_TITLE = "Stakblok \\(paused\\)"


def wait_for_title(session, title, what):
    wait_until(lambda: window_named(session, title), what)


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort),
                ("yhot", ctypes.c_ushort), ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong))]


def pointer_shown(session):
    """Whether the pointer's image on the screen has a pixel that is not clear (XFixes)."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(session.environment["DISPLAY"].encode())
    check(display, "cannot open the display")
    try:
        image = xfixes.XFixesGetCursorImage(display)
        check(image, "no pointer image")
        cursor = image.contents
        shown = any(cursor.pixels[i] >> 24 for i in range(cursor.width * cursor.height))
        xlib.XFree(image)
        return shown
    finally:
        xlib.XCloseDisplay(display)


def maximised(state):
    return "MAXIMIZED_VERT" in state and "MAXIMIZED_HORZ" in state


class Game:
    def __init__(self, session, game, folder):
        self.session = session
        self.process = session.start([game], folder, "stakblok")
        self.window = session.find_window(self.process)

    def geometry(self):
        out = self.session.run("xwininfo", "-id", self.window).decode()
        fields = dict(line.strip().split(": ", 1) for line in out.splitlines() if ": " in line)
        return int(fields["Width"]), int(fields["Height"])

    def wm_state(self):
        return window_property(self.session, self.window, "_NET_WM_STATE")

    def wait_for_state(self, test, what):
        """The window manager's state of the window once `test` holds for it."""
        return wait_until(lambda: test(self.wm_state()) and self.wm_state(),
                          f"{what}: {self.wm_state()}")

    def quit(self):
        self.session.press("Escape")
        status = self.process.wait(HANG_GUARD)
        check(status == 0, f"the game ended with status {status}")


VERDICT_STEPS = 40  # pictures a quarter of a second apart, from 10 s of play on


def expected_pictures(headless, folder):
    """The headless runner's pictures of the timed game: its menu, its play screen and its
    end, and how many seconds of play the end takes to show."""
    with open(os.path.join(folder, "stakblok.dat"), "wb") as data:
        data.write(TIMED_LINE)
    script = "wait 8\ndump menu.bin\nshot menu.png\nkey Enter\nwait 2\ndump playing.bin\nwait 8\n"
    script += "".join(f"dump end-{step}.bin\nwait 0.25\n" for step in range(VERDICT_STEPS))
    with open(os.path.join(folder, "script.txt"), "w") as out:
        out.write(script)
    result = subprocess.run([headless, "--script", "script.txt"], cwd=folder,
                            capture_output=True, timeout=120)
    check(result.returncode == 0, f"stakblok-headless: {result.stderr.decode().strip()}")
    palette = read_png_palette(os.path.join(folder, "menu.png"))

    def picture(name):
        return picture_from_dump(os.path.join(folder, f"{name}.bin"), palette)

    pictures = {name: picture(name) for name in ("menu", "playing")}
    ends = [picture(f"end-{step}") for step in range(VERDICT_STEPS)]
    pictures["verdict"] = ends[-1]
    shown = next(step for step, end in enumerate(ends)
                 if not end.differences(ends[-1], (PREVIEW, SECONDS)))
    check(shown < VERDICT_STEPS - 4, "the headless game shows no steady end")
    return pictures, 10 + shown * 0.25


def wait_for_picture(game, expected, ignored=()):
    """The time at which the window was seen showing `expected`."""
    return wait_until(lambda: not expected.differences(game.session.capture(game.window).picture(),
                                                       ignored) and time.monotonic(),
                      "the window did not show the expected picture")


def check_pause(session, game_path, headless, scratch):
    """A game with a time limit of 12 s, paused 2 s in for 10 s: the picture stays still and
    dimmed under the paused title, the Escape that resumes does not end the game, and the game
    ends when its 12 s of play are over, not before."""
    folder = tempfile.mkdtemp(dir=scratch)
    pictures, end_seconds = expected_pictures(headless, tempfile.mkdtemp(dir=scratch))
    with open(os.path.join(folder, "stakblok.dat"), "wb") as data:
        data.write(TIMED_LINE)
    game = Game(session, game_path, folder)
    wait_for_picture(game, pictures["menu"])
    started = time.monotonic()  # at the latest when the game starts
    session.press("Return")
    wait_for_picture(game, pictures["playing"], (BOARD, PREVIEW, SECONDS))
    time.sleep(1.5)
    session.press("Pause")
    wait_for_title(session, PAUSED_TITLE, "no window titled Stakblok (paused)")
    seen_paused = time.monotonic()  # at the earliest when the game paused
    def dimmed():
        picture = session.capture(game.window).picture()
        return picture.differences(pictures["playing"], (BOARD, PREVIEW, SECONDS)) and picture

    first = wait_until(dimmed, "the paused window is not dimmed")
    time.sleep(10)
    last = session.capture(game.window).picture()
    moved = last.differences(first)
    check(not moved, f"while paused {len(moved)} pixels of the window changed")
    paused = time.monotonic() - seen_paused  # at most the pause
    session.press("Escape")  # resumes, and is not the game's
    wait_for_title(session, "Stakblok", "the title still speaks of the pause")
    check(game.process.poll() is None, "the Escape that resumed ended the game")
    ended = wait_for_picture(game, pictures["verdict"], (PREVIEW, SECONDS))
    played = ended - started - paused
    # The times are taken so that `played` can only come out longer than the game's play, however
    # slow the machine; the end shows up to a step of the pictures (0.25 s) earlier than the
    # headless pictures tell. A time limit that ran on while paused would end the game 10 s
    # earlier.
    check(played > end_seconds - 1,
          f"the game showed its end after {played:.1f} s of play, not {end_seconds:.2f}")
    print(f"ok: paused for {paused:.1f} s, the window stood still, dimmed and titled "
          f"paused; Escape resumed without ending the game, which ended after {played:.1f} s "
          "of play")
    session.press("Return")
    time.sleep(0.5)
    game.quit()


def check_class_icon_pointer(session, game_path, scratch):
    game = Game(session, game_path, tempfile.mkdtemp(dir=scratch))
    wm_class = window_property(session, game.window, "WM_CLASS")
    check(wm_class == f'WM_CLASS(STRING) = "{WINDOW_CLASS}", "{WINDOW_CLASS}"',
          f"the window's class: {wm_class}")
    icon = window_property(session, game.window, "_NET_WM_ICON")
    check("Icon (64 x 64)" in icon, f"the window's icon: {icon[:80]}")
    print(f"ok: the window's class is {WINDOW_CLASS} and it has a 64 x 64 icon")

    # Each move shows the pointer for 2 s of rest.
    session.run("xdotool", "mousemove", "--window", game.window, "200", "200")
    wait_until(lambda: pointer_shown(session), "the pointer did not show when moved")
    wait_until(lambda: not pointer_shown(session), "the pointer did not hide at rest")
    session.run("xdotool", "mousemove", "--window", game.window, "300", "250")
    wait_until(lambda: pointer_shown(session), "the pointer stays hidden when moved")
    # In fullscreen it hides at once, and a move does not show it.
    session.press("F11")
    wait_until(lambda: not pointer_shown(session), "the pointer shows in fullscreen")
    session.run("xdotool", "mousemove", "--window", game.window, "200", "200")
    time.sleep(0.5)
    check(not pointer_shown(session), "the pointer shows when moved in fullscreen")
    print("ok: the pointer hides after 2 s at rest and in fullscreen, and shows when moved")
    session.press("F11")
    game.quit()


def check_remembered(session, game_path, scratch):
    """Under a window manager: the size, fullscreen and maximised state are as the player left
    them, in their own file; leaving fullscreen gives back a maximised window."""
    folder = tempfile.mkdtemp(dir=scratch)
    state_file = os.path.join(session.config_home, "stakblok", "window")
    session.start(["openbox"], folder, "openbox")
    wait_until(lambda: subprocess.run(["wmctrl", "-m"], env=session.environment,
                                      capture_output=True).returncode == 0,
               "no window manager")

    game = Game(session, game_path, folder)
    session.run("xdotool", "windowminimize", "--sync", game.window)
    wait_for_title(session, PAUSED_TITLE, "minimised, the game is not paused")
    session.run("wmctrl", "-i", "-a", game.window)
    game.wait_for_state(lambda state: "HIDDEN" not in state, "not shown again")
    time.sleep(1)
    check(window_named(session, PAUSED_TITLE), "shown again, the game resumed")
    session.press("Escape")  # resumes, and is not the game's
    wait_for_title(session, "Stakblok", "the key after minimising did not resume the game")
    check(game.process.poll() is None, "the key after minimising ended the game")
    print("ok: minimised, the game pauses until a key")
    # The window's events reach the game before the key that quits it.
    session.run("xdotool", "windowsize", "--sync", game.window, "700", "600")
    game.quit()
    game = Game(session, game_path, folder)
    check(game.geometry() == (700, 600), f"reopened at {game.geometry()}, left at 700 x 600")
    print("ok: the window opens again at the size it was left")

    session.run("wmctrl", "-i", "-r", game.window, "-b", "add,maximized_vert,maximized_horz")
    game.wait_for_state(maximised, "not maximised")
    session.press("F11")
    game.wait_for_state(lambda state: "FULLSCREEN" in state, "not fullscreen")
    session.press("F11")
    game.wait_for_state(lambda state: "FULLSCREEN" not in state and maximised(state),
                        "after fullscreen")
    print("ok: leaving fullscreen gives back the maximised window")
    game.quit()
    game = Game(session, game_path, folder)
    game.wait_for_state(maximised, "reopened not maximised")
    session.press("F11")
    game.wait_for_state(lambda state: "FULLSCREEN" in state, "not fullscreen")
    game.quit()
    game = Game(session, game_path, folder)
    game.wait_for_state(lambda state: "FULLSCREEN" in state, "reopened not fullscreen")
    game.quit()
    with open(state_file) as state:
        text = state.read()
    check(text.startswith("fullscreen yes\nmaximised yes\nsize 700 600\n"), f"the file: {text!r}")
    check(sorted(os.listdir(folder)) == ["stakblok.dat"],
          f"beside stakblok.dat: {os.listdir(folder)}")
    print("ok: maximised and fullscreen are as they were left, kept in "
          "$XDG_CONFIG_HOME/stakblok/window, and only stakblok.dat is in the game's folder")


# The window manager keeps the bottom 60 rows of the 1280 x 1024 screen for itself: the work
# area is 1280 x 964, where a 1280 x 960 picture fits only without its decorations.
OPENBOX_MARGINS = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>60</bottom><left>0</left><right>0</right></margins>
</openbox_config>
"""


def cardinals(session, name, *where):
    """The numbers of property `name` of a window (`-id`, its id) or of the root (`-root`)."""
    text = session.run("xprop", *where, name).decode().strip()
    check("=" in text, f"{name}: {text!r}")
    return [int(number) for number in text.split("=", 1)[1].split(",")]


def work_area(session):
    """The root's _NET_WORKAREA, or None while the window manager has not set it."""
    text = session.run("xprop", "-root", "_NET_WORKAREA").decode().strip()
    return [int(number) for number in text.split("=", 1)[1].split(",")][:4] if "=" in text else None


def frame_of(game):
    """The window's frame on the screen, its decorations included: (x, y, width, height)."""
    out = game.session.run("xwininfo", "-id", game.window).decode()
    fields = dict(line.strip().split(": ", 1) for line in out.splitlines() if ": " in line)
    left, right, top, bottom = cardinals(game.session, "_NET_FRAME_EXTENTS", "-id",
                                        game.window)
    return (int(fields["Absolute upper-left X"]) - left, int(fields["Absolute upper-left Y"]) - top,
            int(fields["Width"]) + left + right, int(fields["Height"]) + top + bottom)


def check_fits_work_area(session, game_path, scratch):
    """The first window, decorations included, lies in the work area at the largest whole scale
    that fits there, centred; moved, it opens again where it was left, at the same size."""
    folder = tempfile.mkdtemp(dir=scratch)
    config = os.path.join(scratch, "openbox.xml")
    with open(config, "w") as out:
        out.write(OPENBOX_MARGINS)
    session.start(["openbox", "--config-file", config], folder, "openbox-margins")
    wait_until(lambda: work_area(session) == [0, 0, 1280, 964],
               f"the work area 1280 x 964 (it is {work_area(session)})")
    game = Game(session, game_path, folder)
    wait_until(lambda: game.geometry() == (960, 720),
               f"the first window at 960 x 720 (it is {game.geometry()})")
    x, y, width, height = frame_of(game)
    check(x >= 0 and y >= 0 and x + width <= 1280 and y + height <= 964,
          f"the frame {x, y, width, height} leaves the work area")
    check(abs(2 * x + width - 1280) <= 1 and abs(2 * y + height - 964) <= 1,
          f"the frame {x, y, width, height} is not centred in the work area")
    session.run("xdotool", "windowmove", "--sync", game.window, "100", "50")
    time.sleep(0.5)
    moved = frame_of(game)
    game.quit()
    game = Game(session, game_path, folder)
    wait_until(lambda: frame_of(game) == moved, f"reopened where it was left, at {moved}")
    game.quit()
    print("ok: the first window's frame fits the work area, centred, and opens again where it "
          "was left")


def run(arguments, scratch):
    check_command_line(arguments.game, scratch)
    with XSession(arguments.output) as session:
        check_pause(session, arguments.game, arguments.headless, scratch)
        check_class_icon_pointer(session, arguments.game, scratch)
    with XSession(arguments.output) as session:
        check_remembered(session, arguments.game, scratch)
    with XSession(arguments.output) as session:
        check_fits_work_area(session, arguments.game, scratch)


if __name__ == "__main__":
    sys.exit(run_script(__doc__, run, ("game", "headless"), "stakblok-manners-"))
