#!/usr/bin/env python3
"""The Windows installer in a fresh Wine prefix: installed silently for the current user, with
an uninstall entry that gives its size and its link; the game started from its Start-menu entry
makes %APPDATA%\\Stakblok and writes its stakblok.dat there, not in the folder the entry starts
it in, and quits with Escape; uninstalled silently, which removes the program and keeps the
player's file and replays. Installed again as a player does, through its pages, it starts the
game from its last one ("Run Stakblok").

    installer_test.py --setup SETUP.EXE --launcher WINE_RUN --output FOLDER"""

import glob
import os
import shlex
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import TestFailure, XSession, run_script, wait_until  # noqa: E402
from wine_prefix import stop_wine, windows_path_in  # noqa: E402

INSTALLED = ["stakblok.exe", "stakblok-headless.exe", "SDL2.dll", "README.txt", "uninstall.exe",
             "licenses/SDL2.txt", "licenses/libpng.txt"]
HAS_LINK_TARGET_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR = (
    1, 2, 4, 8, 16)
IS_UNICODE = 0x80


def link_working_folder(path):
    """The "Start in" folder of a Windows shortcut (.lnk), or None."""
    with open(path, "rb") as file:
        data = file.read()
    flags = struct.unpack_from("<I", data, 20)[0]
    offset = 76
    if flags & HAS_LINK_TARGET_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if flags & HAS_LINK_INFO:
        offset += struct.unpack_from("<I", data, offset)[0]
    unit = 2 if flags & IS_UNICODE else 1
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if not flags & flag:
            continue
        count = struct.unpack_from("<H", data, offset)[0]
        text = data[offset + 2:offset + 2 + count * unit]
        offset += 2 + count * unit
        if flag == HAS_WORKING_DIR:
            return text.decode("utf-16-le" if unit == 2 else "latin-1").rstrip("\0")
    return None


def game_windows(session):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Stakblok$"],
                           env=session.environment, capture_output=True)
    return [window.decode() for window in found.stdout.split()]


def quit_game(session, what):
    """Waits for the game's window, for its menu to be typed out, and quits with Escape."""
    wait_until(lambda: game_windows(session), f"{what} showed no window")
    session.run("xdotool", "windowfocus", "--sync", game_windows(session)[0])
    time.sleep(6)
    session.press("Escape")
    wait_until(lambda: not game_windows(session), f"{what} still showed its window after "
               "Escape")


def run(arguments, prefix):
    # Everything on one X display: Wine's first program there decides the display its desktop
    # uses for all that follow.
    with XSession(arguments.output) as session:
        run_on(session, arguments.launcher, arguments.setup, prefix)


def run_on(session, launcher, setup, prefix):
    result = subprocess.run(launcher + [setup, "/S"], env=session.environment,
                            capture_output=True, timeout=120)
    if result.returncode != 0:
        raise TestFailure(f"the silent install ended with status {result.returncode}")
    programs = glob.glob(os.path.join(prefix, "drive_c/users/*/AppData/Local/Programs/Stakblok"))
    if len(programs) != 1:
        raise TestFailure("no Stakblok folder under the user's AppData\\Local\\Programs")
    program = programs[0]
    user = os.path.realpath(os.path.join(program, "..", "..", "..", ".."))
    missing = [name for name in INSTALLED if not os.path.isfile(os.path.join(program, name))]
    if missing:
        raise TestFailure(f"not installed: {', '.join(missing)}")
    print("ok: installed for the user alone, in AppData\\Local\\Programs\\Stakblok")

    check_uninstall_entry(launcher, session)

    user_name = os.path.basename(os.path.realpath(user))
    link_name = f"C:\\users\\{user_name}\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Stakblok.lnk"
    link = windows_path_in(prefix, link_name)
    if not os.path.isfile(link):
        raise TestFailure("no Start-menu entry Stakblok.lnk")
    start_in = link_working_folder(link)
    if start_in is None:
        raise TestFailure("the Start-menu entry names no folder to start in")
    start_folder = windows_path_in(prefix, start_in)
    game_folder = os.path.join(user, "AppData", "Roaming", "Stakblok")
    if os.path.exists(game_folder):
        raise TestFailure("the installer made %APPDATA%\\Stakblok: the game is to make it")
    data_file = os.path.join(game_folder, "stakblok.dat")

    # Opened as Explorer opens it: its "Start in" folder is the game's current folder. Wine's
    # start returns once the game runs, so the game is followed through its window.
    session.start(launcher + ["start", link_name], None, "installed")
    wait_until(lambda: os.path.isfile(data_file) and os.path.getsize(data_file) > 0,
               "the game started from the Start menu wrote no stakblok.dat in its folder")
    quit_game(session, "the game started from the Start menu")
    with open(data_file, "rb") as file:
        saved = file.read()
    if not saved.endswith(b"\r\n") or saved.count(b",") != 9:
        raise TestFailure(f"stakblok.dat holds {saved!r}")
    if os.path.exists(os.path.join(start_folder, "stakblok.dat")):
        raise TestFailure(f"the game wrote a stakblok.dat in {start_in}, where it was started")
    print("ok: the game from the Start menu made %APPDATA%\\Stakblok, wrote its stakblok.dat "
          "there (not where it was started) and quit with Escape")
    replay = os.path.join(game_folder, "replays", "a game.replay")
    os.makedirs(os.path.dirname(replay))
    with open(replay, "wb") as file:
        file.write(b"a replay")

    subprocess.run(launcher + [os.path.join(program, "uninstall.exe"), "/S"],
                   env=session.environment, capture_output=True, timeout=60)
    # The uninstaller runs on from a copy of itself in the temporary folder.
    wait_until(lambda: not os.path.exists(program), "the uninstaller left the program folder")
    if os.path.exists(link):
        raise TestFailure("the uninstaller left the Start-menu entry")
    with open(data_file, "rb") as file:
        if file.read() != saved:
            raise TestFailure("the uninstaller changed the player's stakblok.dat")
    if not os.path.isfile(replay):
        raise TestFailure("the uninstaller removed the player's replays")
    print("ok: uninstalled silently; the player's stakblok.dat and replays are kept")
    install_through_pages(session, launcher, setup, program)


def check_uninstall_entry(launcher, session):
    key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Stakblok"
    result = subprocess.run(launcher + ["reg", "query", key], env=session.environment,
                            capture_output=True, timeout=60)
    values = {}
    for line in result.stdout.decode("utf-8", "replace").splitlines():
        words = line.split(None, 2)
        if len(words) == 3 and words[1].startswith("REG_"):
            values[words[0]] = words[2]
    size = int(values.get("EstimatedSize", "0"), 0)
    if size < 1000:
        raise TestFailure(f"the uninstall entry gives a size of {size} KB")
    if not values.get("URLInfoAbout", "").startswith("https://"):
        raise TestFailure(f"the uninstall entry's link is {values.get('URLInfoAbout')!r}")
    print(f"ok: the uninstall entry gives the size ({size} KB) and the link "
          f"{values['URLInfoAbout']}")


def install_through_pages(session, launcher, setup, program):
    """Installs as a player does: Enter on the folder page installs, Enter on the last page
    closes it and, with "Run Stakblok" ticked as it is, starts the game."""
    installer = session.start(launcher + [setup], None, "setup")
    window = session.find_window(installer, name="Stakblok .* Setup.*", timeout=60)
    session.press("Return")
    wait_until(lambda: os.path.isfile(os.path.join(program, "uninstall.exe")),
               "the installer's folder page did not install on Enter")
    time.sleep(3)  # the last page comes up
    session.run("xdotool", "windowfocus", "--sync", window)
    session.press("Return")
    quit_game(session, "the game started from the installer's last page")
    print("ok: installed through its pages, the installer's last page runs the game")


def run_in_fresh_prefix(arguments, scratch):
    prefix = os.path.join(scratch, "prefix")
    os.environ["STAKBLOK_WINEPREFIX"] = prefix  # a fresh Windows of its own
    try:
        run(arguments, prefix)
    finally:
        stop_wine(prefix)


if __name__ == "__main__":
    sys.exit(run_script(__doc__, run_in_fresh_prefix,
                        ("setup", ("launcher", {"type": shlex.split, "required": True})),
                        "stakblok-installer-"))
