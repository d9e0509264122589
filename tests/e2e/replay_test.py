#!/usr/bin/env python3
"""Replays end to end: a game played in the real stakblok under Xvfb with X key presses sets
the record and is kept in replays/, as its dated file and as record.replay. Played back by
stakblok-headless, it ends on the very picture the window showed last, with the same score and
the same settings file; played back in a window by `stakblok --replay` it shows that picture
again, with its speed in its title, until Enter, and leaves the player's files alone. Damaged replays give a message and status 1.

    replay_test.py --game STAKBLOK --headless STAKBLOK-HEADLESS --output FOLDER"""

import glob
import os
import subprocess
import sys
import tempfile
import time

from xsession import (HANG_GUARD, TestFailure, XSession, picture_from_dump, read_bytes,
                      read_png_palette, run_script, wait_until)

# Level 0, sound on, no time limit, width 10, a record of 0 points held by Korvash, style 3.
LOW_RECORD_LINE = b" 0 , 2 , 0 , 10 , 0 , 5 , 6 ,Korvash, 7 , 3 \r\n"
SETTLE_CAPTURES = 2


def record_fields(data):
    """The record's score, lines, level, name and time from a settings line."""
    fields = [field.strip() for field in data.decode("latin-1").split(",")]
    return fields[4], fields[5], fields[6], fields[7], fields[8]


def wait_for_end(process, what, timeout=HANG_GUARD):
    """Waits for the program to end after the key that ends it, with status 0."""
    try:
        status = process.wait(timeout)
    except subprocess.TimeoutExpired:
        raise TestFailure(f"{what} was still running {timeout} s after the key that ends it")
    if status != 0:
        raise TestFailure(f"{what} ended with status {status}")


def wait_until_stable(session, window, process, timeout=HANG_GUARD):
    """The window's picture once successive captures agree."""
    deadline = time.monotonic() + timeout
    previous, agreeing = None, 0
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise TestFailure(f"the game ended with status {process.returncode} too early")
        picture = session.capture(window).picture()
        agreeing = agreeing + 1 if previous is not None and \
            not picture.differences(previous) else 0
        if agreeing == SETTLE_CAPTURES:
            return picture
        previous = picture
        time.sleep(0.5)
    raise TestFailure("the window kept changing")


def play_record_game(session, game, folder):
    """Plays a game that beats the record, enters the name Ann and quits; returns the picture
    of the name prompt with the name typed, the last one the game shows before its end."""
    process = session.start([game], folder, "stakblok-game")
    window = session.find_window(process)
    time.sleep(6)  # the menu is typed, the title tune plays out
    session.press("Return")
    time.sleep(2)
    session.press(*["Down"] * 40)  # the first pieces land: 10 points or more
    time.sleep(1)
    session.press("Escape")
    verdict = wait_until_stable(session, window, process)
    session.leave_verdict(window, verdict)
    time.sleep(4)  # the congratulation rises to the name prompt
    session.press("shift+a", "n", "n")
    prompt = wait_until_stable(session, window, process)
    session.press("Return")
    time.sleep(4)
    session.press("Escape")
    wait_for_end(process, "the game")
    return prompt


def replay_headless(headless, replay, folder):
    """Plays the replay back in `folder`, its settings file replayed.dat: (printed line, picture
    at its end, its text grid)."""
    result = subprocess.run([headless, "--replay", replay, "--settings", "replayed.dat", "--dump",
                             "end.bin", "--screenshot", "end.png", "--text", "end.txt"],
                            cwd=folder, capture_output=True, timeout=120)
    if result.returncode != 0:
        raise TestFailure(f"the headless replay of {replay} ended with status "
                          f"{result.returncode}: {result.stderr.decode().strip()}")
    palette = read_png_palette(os.path.join(folder, "end.png"))
    picture = picture_from_dump(os.path.join(folder, "end.bin"), palette)
    text = read_bytes(os.path.join(folder, "end.txt")).decode()
    return result.stdout.decode().strip(), picture, text


def check_replay(headless, replay, game_file, prompt, folder, output):
    line, picture, text = replay_headless(headless, replay, folder)
    differences = picture.differences(prompt)
    if differences:
        prompt.write_png(os.path.join(output, "replay-window.png"))
        picture.write_png(os.path.join(output, "replay-headless.png"))
        raise TestFailure(f"{replay}: the replay ends on another picture than the game "
                          f"({len(differences)} pixels differ, see {output})")
    if "Ann" not in text or "You have done the Higher Score" not in text:
        raise TestFailure(f"{replay}: the replay's text grid lacks the name prompt:\n{text}")
    score, lines, level, name, seconds = record_fields(game_file)
    expected = f"score {score} lines {lines} level {level} time {seconds}"
    if line != expected or name != "Ann":
        raise TestFailure(f"{replay}: the replay prints {line!r}, the record is {expected!r} "
                          f"held by {name!r}")
    replayed_file = read_bytes(os.path.join(folder, "replayed.dat"))
    if replayed_file != game_file:
        raise TestFailure(f"{replay}: stakblok.dat differs: game {game_file!r}, "
                          f"replay {replayed_file!r}")


def replay_in_window(session, game, replay, prompt, folder):
    """`stakblok --replay` says in its title that it replays and at which speed, shows the
    game's last picture at 8 times the pace, ends on Enter there with status 0 and leaves the
    folder's files and replays as they were."""
    before = {path: read_bytes(path) for path in glob.glob(os.path.join(folder, "**"),
                                                           recursive=True)
              if os.path.isfile(path)}
    process = session.start([game, "--replay", replay], folder, "stakblok-replay")
    window = session.find_window(process, "Stakblok \\(replay, x1\\)")
    session.press("plus", "plus", "plus", "minus", "plus")
    session.find_window(process, "Stakblok \\(replay, x8\\)")

    def shows_prompt():
        if process.poll() is not None:
            raise TestFailure(f"the replay in the window ended with status {process.returncode}")
        return not prompt.differences(session.capture(window).picture())

    wait_until(shows_prompt, "the replay in the window never showed the name prompt")
    # Enter while the replay still plays is the viewer's and does nothing: press until it ends.
    for _ in range(20):
        session.press("Return")
        if process.poll() is not None:
            break
        time.sleep(0.5)
    wait_for_end(process, "the replay in the window after Enter")
    after = {path: read_bytes(path) for path in glob.glob(os.path.join(folder, "**"),
                                                          recursive=True)
             if os.path.isfile(path)}
    if after != before:
        raise TestFailure("the replay in the window changed the player's files")


def check_damaged(game, headless, replay, folder):
    """A cut replay and one with a changed key: status 1 and a message naming the fault."""
    text = read_bytes(replay)
    cut = os.path.join(folder, "cut.replay")
    with open(cut, "wb") as out:
        out.write(text[:len(text) // 2])
    changed = os.path.join(folder, "changed.replay")
    with open(changed, "wb") as out:
        out.write(text.replace(b" Down\n", b" Up\n", 1))
    cases = ((cut, "is not a replay or is damaged"), (changed, "does not reproduce"))
    for path, message in cases:
        # The game finds a changed replay out only in its window.
        commands = [[headless, "--replay", path]] + ([[game, "--replay", path]] if path == cut
                                                     else [])
        for command in commands:
            result = subprocess.run(command, cwd=folder, capture_output=True, timeout=60,
                                    env=dict(os.environ, DISPLAY=":nowhere"))
            if result.returncode != 1 or message not in result.stderr.decode():
                raise TestFailure(f"{' '.join(command)}: status {result.returncode}, "
                                  f"{result.stderr.decode().strip()!r}")


def run(arguments, scratch):
    game_folder = tempfile.mkdtemp(dir=scratch)
    with open(os.path.join(game_folder, "stakblok.dat"), "wb") as out:
        out.write(LOW_RECORD_LINE)
    with XSession(arguments.output) as session:
        prompt = play_record_game(session, arguments.game, game_folder)
        print("ok: a record game played in the window")
        game_file = read_bytes(os.path.join(game_folder, "stakblok.dat"))
        dated = sorted(glob.glob(os.path.join(game_folder, "replays", "2*.replay")))
        record = os.path.join(game_folder, "replays", "record.replay")
        if len(dated) != 1 or not os.path.exists(record) or \
                read_bytes(dated[0]) != read_bytes(record):
            raise TestFailure(f"replays/ holds {os.listdir(os.path.dirname(record))}")
        print("ok: kept as", os.path.basename(dated[0]), "and record.replay")
        for replay in (dated[0], record):
            check_replay(arguments.headless, replay, game_file, prompt,
                         tempfile.mkdtemp(dir=scratch), arguments.output)
        print("ok: the headless replay ends on the same picture, score and settings file")
        replay_in_window(session, arguments.game, record, prompt, game_folder)
        print("ok: the replay in a window shows it and leaves the player's files alone")
    check_damaged(arguments.game, arguments.headless, record, tempfile.mkdtemp(dir=scratch))
    print("ok: damaged replays give a message and status 1")


if __name__ == "__main__":
    sys.exit(run_script(__doc__, run, ("game", "headless"), "stakblok-replay-test-"))
