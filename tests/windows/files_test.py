#!/usr/bin/env python3
"""The Windows game's files and command line in a fresh Wine prefix, as a player meets them:
the zip's copy, unpacked into a folder named in Cyrillic and accented letters and started from
another folder, keeps its stakblok.dat and its window's state beside itself (portable.txt lies
there) and writes nothing where it was started; without portable.txt it keeps them in
%APPDATA%\\Stakblok, which it makes. Started from a console as a command prompt starts a windows
program, it prints its help (naming that folder), its version and a wrong option's message
there. A stakblok.dat it may not write stops it with "Accès refusé" on the screen, the file and
the reason in the window's title and on the console. The headless runner reads and writes files
named on its command line in Cyrillic and accented folders and in a folder of more than 260
characters.

    files_test.py --package FOLDER --launcher WINE_RUN --console-parent EXE --output FOLDER"""

import argparse
import glob
import os
import shlex
import shutil
import stat
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xsession import TestFailure, XSession  # noqa: E402
from wine_prefix import stop_wine, windows_path_in  # noqa: E402

UNICODE_FOLDER = "Игры\\Stakblok é"  # under C:
MENU_SECONDS = 6  # the main menu is typed out
LONG_FOLDER = "\\".join(["long"] + [f"{n}" * 60 for n in range(5)])  # 300 characters and more


class Wine:
    """The launcher, the prefix it uses, and the C: drive in it."""

    def __init__(self, launcher, prefix):
        self.launcher = launcher
        self.prefix = prefix

    def unix(self, path):
        """The file in the prefix of a C: path."""
        return windows_path_in(self.prefix, path)

    def app_data(self):
        (folder,) = glob.glob(os.path.join(self.prefix, "drive_c/users/*/AppData/Roaming"))
        return folder

    def run(self, arguments, session=None, timeout=120):
        environment = session.environment if session else os.environ
        return subprocess.run(self.launcher + arguments, env=environment, capture_output=True,
                              timeout=timeout)


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def play_and_quit(session, wine, program, start_folder, name):
    """Starts the game from `start_folder`, resizes its window (which it then remembers), waits
    for its menu and quits it with Escape."""
    game = session.start(wine.launcher + [program], start_folder, name)
    window = session.find_window(game, timeout=60)
    session.run("xdotool", "windowsize", "--sync", window, "700", "600")
    time.sleep(MENU_SECONDS)
    session.press("Escape")
    status = game.wait(30)
    check(status == 0, f"the game ended with status {status} (see {name}.log)")


def check_kept_in(folder, start_folder, where):
    data = os.path.join(folder, "stakblok.dat")
    check(os.path.isfile(data), f"no stakblok.dat in {where}")
    with open(data, "rb") as file:
        saved = file.read()
    check(saved.endswith(b"\r\n") and saved.count(b",") == 9, f"stakblok.dat holds {saved!r}")
    check(os.path.isfile(os.path.join(folder, "window")), f"no window state in {where}")
    check(os.listdir(start_folder) == [], f"the game wrote {os.listdir(start_folder)} in the "
                                          "folder it was started from")


def check_files(session, wine, zip_path, start_folder):
    copy_folder = wine.unix("C:\\" + UNICODE_FOLDER)
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(copy_folder)
    (top,) = os.listdir(copy_folder)
    game_folder = os.path.join(copy_folder, top)
    program = f"C:\\{UNICODE_FOLDER}\\{top}\\stakblok.exe"
    play_and_quit(session, wine, program, start_folder, "portable")
    check_kept_in(game_folder, start_folder, "the portable copy's folder")
    print(f"ok: the zip's copy in C:\\{UNICODE_FOLDER}, started elsewhere, keeps its "
          "stakblok.dat and window state beside itself")

    app_folder = os.path.join(wine.app_data(), "Stakblok")
    check(not os.path.exists(app_folder), "%APPDATA%\\Stakblok is there before the game made it")
    os.remove(os.path.join(game_folder, "portable.txt"))
    play_and_quit(session, wine, program, start_folder, "installed")
    check_kept_in(app_folder, start_folder, "%APPDATA%\\Stakblok")
    open(os.path.join(game_folder, "portable.txt"), "wb").close()
    print("ok: without portable.txt it makes %APPDATA%\\Stakblok and keeps its files there")
    return program, game_folder


def from_console(session, wine, console_parent, arguments):
    """The game as a command prompt starts it: its status and what the console shows."""
    result = wine.run([console_parent] + arguments, session)
    return result.returncode, result.stdout.decode("utf-8", "replace")


def check_console(session, wine, console_parent, program):
    status, shown = from_console(session, wine, console_parent, [program, "--help"])
    check(status == 0 and "Usage: stakblok" in shown, f"--help in a console: status {status}, "
                                                      f"{shown!r}")
    check(f"Files, in C:\\{UNICODE_FOLDER}\\" in shown, f"--help names another folder: {shown!r}")
    status, shown = from_console(session, wine, console_parent, [program, "--version"])
    check(status == 0 and "stakblok " in shown, f"--version in a console: {status}, {shown!r}")
    status, shown = from_console(session, wine, console_parent, [program, "--frob"])
    check(status == 2 and "stakblok: unknown option '--frob'" in shown,
          f"a wrong option in a console: status {status}, {shown!r}")
    print("ok: in a console, the help (naming the portable folder), the version and a wrong "
          "option's message are printed there")


def check_refused(session, wine, console_parent, program, game_folder):
    data = os.path.join(game_folder, "stakblok.dat")
    # A line the first save rewrites (it drops what follows the tenth field), in a file that
    # is read-only.
    with open(data, "wb") as file:
        file.write(b" 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 \r\nmore")
    os.chmod(data, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
    output = open(os.path.join(session.log_folder, "refused.log"), "wb")
    game = session.start(wine.launcher + [console_parent, program], None, "refused",
                         output=output)
    try:
        window = session.find_window(game, name="Stakblok: .*", timeout=60)
        title = session.run("xdotool", "getwindowname", window).decode("utf-8", "replace")
        session.press("Return")
        status = game.wait(30)
    finally:
        os.chmod(data, stat.S_IRUSR | stat.S_IWUSR)
    output.close()
    with open(os.path.join(session.log_folder, "refused.log"), "rb") as file:
        shown = file.read().decode("utf-8", "replace").replace("\n", "")  # lines of 80
    told = f"Accès refusé: cannot write C:\\{UNICODE_FOLDER}\\"
    check(title.startswith("Stakblok: " + told) and "stakblok.dat: " in title,
          f"the window's title is {title!r}")
    check(status == 1, f"a refused stakblok.dat ended the game with status {status}")
    check(told in shown and "stakblok.dat: " in shown,
          f"the console shows {shown!r}, not the refused file")
    print("ok: a stakblok.dat the game may not write: \"Accès refusé\" with the file and the "
          "reason in the window's title and on the console, status 1")


def check_headless_paths(wine, headless):
    for folder in ("Игры", "Jeux é", LONG_FOLDER):
        os.makedirs(wine.unix("C:\\" + folder), exist_ok=True)
        script = f"C:\\{folder}\\entrée.script"
        with open(wine.unix(script), "w", encoding="utf-8") as file:
            file.write("wait 6\n")
        result = wine.run([headless, "--script", script, "--settings", f"C:\\{folder}\\x.dat",
                           "--text", f"C:\\{folder}\\écran.txt"])
        check(result.returncode == 0, f"the runner in C:\\{folder[:40]}...: status "
                                      f"{result.returncode}, {result.stderr.decode()!r}")
        with open(wine.unix(f"C:\\{folder}\\écran.txt"), encoding="utf-8") as file:
            check("Play the Game" in file.read(), f"no menu in C:\\{folder[:40]}...\\écran.txt")
        check(os.path.getsize(wine.unix(f"C:\\{folder}\\x.dat")) == 57,
              f"no settings file in C:\\{folder[:40]}...")
    print("ok: the headless runner reads and writes the files it is given in C:\\Игры, "
          f"C:\\Jeux é and a folder of {len(LONG_FOLDER) + 3} characters")


def run(arguments, wine):
    (zip_path,) = glob.glob(os.path.join(arguments.package, "stakblok-*-windows-x64.zip"))
    start_folder = os.path.join(arguments.output, "elsewhere")
    os.makedirs(start_folder)
    # Everything on one X display: Wine's first program there decides the display its
    # desktop uses for all that follow.
    with XSession(arguments.output) as session:
        check(wine.run(["cmd", "/c", "exit"], session).returncode == 0, "Wine made no prefix")
        program, game_folder = check_files(session, wine, zip_path, start_folder)
        check_console(session, wine, arguments.console_parent, program)
        check_refused(session, wine, arguments.console_parent, program, game_folder)
    check_headless_paths(wine, os.path.join(game_folder, "stakblok-headless.exe"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package", required=True)
    parser.add_argument("--launcher", type=shlex.split, required=True)
    parser.add_argument("--console-parent", required=True)
    parser.add_argument("--output", required=True)
    arguments = parser.parse_args()
    arguments.output = os.path.abspath(arguments.output)
    prefix = os.path.join(arguments.output, "prefix")
    stop_wine(prefix)
    shutil.rmtree(arguments.output, ignore_errors=True)
    os.makedirs(arguments.output)
    # A fresh Windows of its own, whose %APPDATA% holds no Stakblok yet; file names from the
    # command line reach Wine in UTF-8.
    os.environ.update(STAKBLOK_WINEPREFIX=prefix, LANG="C.UTF-8")
    try:
        run(arguments, Wine(arguments.launcher, prefix))
    except (TestFailure, subprocess.TimeoutExpired, ValueError, OSError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        stop_wine(prefix)
    return 0


if __name__ == "__main__":
    sys.exit(main())
