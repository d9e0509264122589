#!/usr/bin/env python3
"""The Windows installer in a fresh Wine prefix: installed silently for the current user, the
game started from its Start-menu entry in %APPDATA%\\Stakblok (where it writes stakblok.dat) and
quit with Escape, then uninstalled silently, which removes the program and keeps the file.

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


def windows_path_in(prefix, path):
    """The file in the Wine prefix for a C: path."""
    drive, rest = path.split(":", 1)
    if drive.upper() != "C":
        raise TestFailure(f"{path} is not on drive C:")
    return os.path.join(prefix, "drive_c", *[part for part in rest.split("\\") if part])


def game_windows(session):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Stakblok$"],
                           env=session.environment, capture_output=True)
    return [window.decode() for window in found.stdout.split()]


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
    user = os.path.join(program, "..", "..", "..", "..")
    missing = [name for name in INSTALLED if not os.path.isfile(os.path.join(program, name))]
    if missing:
        raise TestFailure(f"not installed: {', '.join(missing)}")
    print("ok: installed for the user alone, in AppData\\Local\\Programs\\Stakblok")

    user_name = os.path.basename(os.path.realpath(user))
    link_name = f"C:\\users\\{user_name}\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Stakblok.lnk"
    link = windows_path_in(prefix, link_name)
    if not os.path.isfile(link):
        raise TestFailure("no Start-menu entry Stakblok.lnk")
    start_in = link_working_folder(link)
    if start_in is None or not start_in.lower().endswith("\\appdata\\roaming\\stakblok"):
        raise TestFailure(f"the Start-menu entry starts in {start_in!r}, not %APPDATA%\\Stakblok")
    data_file = os.path.join(windows_path_in(prefix, start_in), "stakblok.dat")
    print(f"ok: the Start-menu entry starts the game in {start_in}")

    # Opened as Explorer opens it: its "Start in" folder is the game's current folder. Wine's
    # start returns once the game runs, so the game is followed through its window.
    session.start(launcher + ["start", link_name], None, "installed")
    wait_until(lambda: os.path.isfile(data_file) and os.path.getsize(data_file) > 0,
               "the game started from the Start menu wrote no stakblok.dat in its folder")
    wait_until(lambda: game_windows(session), "the game showed no window")
    session.run("xdotool", "windowfocus", "--sync", game_windows(session)[0])
    time.sleep(6)  # the menu is typed out
    session.press("Escape")
    wait_until(lambda: not game_windows(session), "the game still showed its window after Escape")
    with open(data_file, "rb") as file:
        saved = file.read()
    if not saved.endswith(b"\r\n") or saved.count(b",") != 9:
        raise TestFailure(f"stakblok.dat holds {saved!r}")
    print("ok: the game from the Start menu wrote its stakblok.dat there and quit with Escape")

    subprocess.run(launcher + [os.path.join(program, "uninstall.exe"), "/S"],
                   env=session.environment, capture_output=True, timeout=60)
    # The uninstaller runs on from a copy of itself in the temporary folder.
    wait_until(lambda: not os.path.exists(program), "the uninstaller left the program folder")
    if os.path.exists(link):
        raise TestFailure("the uninstaller left the Start-menu entry")
    with open(data_file, "rb") as file:
        if file.read() != saved:
            raise TestFailure("the uninstaller changed the player's stakblok.dat")
    print("ok: uninstalled silently; the player's stakblok.dat is kept")


def stop_wine(prefix):
    """Ends the Wine server of the test's prefix, and with it every program left there."""
    if os.path.isdir(prefix):
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       capture_output=True, timeout=60)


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
