#!/usr/bin/env python3
"""The headless runner built for Windows, run under Wine, gives byte for byte what the Linux one
gives on the same scripts: its exit status, its messages, every picture, dump, text and sound log
it writes, and the settings file it leaves.

    headless_compare.py --windows STAKBLOK-HEADLESS.EXE --launcher WINE_RUN
                        --linux STAKBLOK-HEADLESS --output FOLDER

FOLDER keeps both runs of each case, for a case that differs."""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys

DATED_REPLAY = re.compile(r"replays/\d{4}-\d{2}-\d{2}-\d{6}\.replay")
PLAYED_LINE = re.compile(rb"^played [^\n]*\n", re.MULTILINE)
OUTPUT_OPTIONS = ["--screenshot", "end.png", "--dump", "end.bin", "--text", "end.txt",
                  "--sound-log", "sound.txt"]
LOW_RECORD = b" 0 , 2 , 0 , 10 , 0 , 0 , 0 ,Nobody, 0 , 3 \r\n"

# A game: pieces moved, turned and dropped for a while, shots on the way.
GAME_KEYS = "\n".join(
    f"key {key}\nwait 0.7" for key in ["Left", "Space", "Down", "Right", "Right", "Tab", "Down",
                                       "Left", "Left", "Space", "Down", "Down"] * 8)

CASES = {
    # name: (clock, settings file or None, script)
    "typed main menu": ("12:00:00.00", None, "wait 8\nshot menu.png\n"),
    "options changed and saved": (
        "08:30:00.00", None,
        "wait 6\nkey Down\nkey Enter\nwait 3\nkey Right 3\nkey Down\nkey Left\nkey Down\n"
        "key Right 2\nkey Down\nkey Right 4\nwait 2\ntext options.txt\nkey Escape\nwait 3\n"),
    "help and record screens": (
        "16:45:10.50", None,
        "wait 6\nkey Down 2\nkey Enter\nwait 8\nshot help.png\nkey Escape\nwait 2\nkey Down 3\n"
        "key Enter\nwait 5\ndump record.bin\nkey Escape\nwait 2\n"),
    "a game across midnight": (
        "23:59:40.00", None,
        f"wait 6\nkey Enter\nwait 2\n{GAME_KEYS}\nshot game.png\nkey Escape\nwait 8\n"
        "key Enter\nwait 6\n"),
    "a new record with a name beyond ASCII": (
        "10:00:00.00", LOW_RECORD,
        f"wait 6\nkey Enter\nwait 2\n{GAME_KEYS}\nkey Escape\nwait 8\nkey Enter\nwait 3\n"
        "type Zoë Ünal\nkey Enter\nwait 6\n"),
    "a bad script line": ("12:00:00.00", None, "wait 1\nkey NoSuchKey\n"),
}


def run_case(command, folder, clock, settings, script):
    os.makedirs(folder)
    with open(os.path.join(folder, "script.txt"), "w", encoding="utf-8") as file:
        file.write(script)
    if settings is not None:
        with open(os.path.join(folder, "stakblok.dat"), "wb") as file:
            file.write(settings)
    result = subprocess.run(command + ["--clock", clock, "--script", "script.txt"] +
                            OUTPUT_OPTIONS, cwd=folder, capture_output=True, timeout=300)
    files = {}  # every file the run left, by its path in the folder (the replays in theirs)
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as file:
                files[os.path.relpath(path, folder).replace(os.sep, "/")] = file.read()
    files = without_wall_clock(files)
    # The console turns a line end of the messages into CR LF on Windows; files keep theirs.
    messages = (result.stdout + result.stderr).replace(b"\r\n", b"\n")
    return result.returncode, messages, files


def without_wall_clock(files):
    """The files with what the computer's own clock put in them taken out: the replays are
    named by the moment each game began (the two runs are seconds apart), and say it on their
    "played" line. They are named by their order instead, and that line dropped."""
    dated = sorted(name for name in files if DATED_REPLAY.fullmatch(name))
    renamed = {name: f"replays/game-{number}.replay" for number, name in enumerate(dated)}
    return {renamed.get(name, name): PLAYED_LINE.sub(b"", content) if name.endswith(".replay")
            else content for name, content in files.items()}


def compare(case, linux, windows):
    problems = []
    if linux[0] != windows[0]:
        problems.append(f"exit status {windows[0]} on Windows, {linux[0]} on Linux")
    if linux[1] != windows[1]:
        problems.append(f"messages {windows[1]!r} on Windows, {linux[1]!r} on Linux")
    for name in sorted(set(linux[2]) | set(windows[2])):
        if linux[2].get(name) != windows[2].get(name):
            problems.append(f"{name} differs")
    if len(linux[2]) < 3 and linux[0] == 0:
        problems.append("the run wrote almost nothing: the case tests nothing")
    return [f"{case}: {problem}" for problem in problems]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windows", required=True)
    parser.add_argument("--launcher", type=shlex.split, required=True)
    parser.add_argument("--linux", required=True)
    parser.add_argument("--output", required=True)
    arguments = parser.parse_args()
    shutil.rmtree(arguments.output, ignore_errors=True)
    failures = []
    for number, (case, (clock, settings, script)) in enumerate(CASES.items()):
        runs = [run_case(command, os.path.join(arguments.output, f"{number}-{side}"), clock,
                         settings, script)
                for side, command in (("linux", [arguments.linux]),
                                      ("windows", arguments.launcher + [arguments.windows]))]
        problems = compare(case, *runs)
        failures += problems
        print(f"{'FAILED' if problems else 'ok'}: {case} ({len(runs[0][2])} files, "
              f"exit status {runs[0][0]})")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
