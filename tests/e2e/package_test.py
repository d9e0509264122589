#!/usr/bin/env python3
"""Install and package: `cmake --install` lays out the programs in PREFIX/games, the menu entry,
the icons, the metainfo, the manual page and the documents where desktops and readers look for
them; the Debian package that debian/ builds holds the same files under /usr, with its fields
and library dependencies, a tree that appstreamcli accepts as a whole. From either, the game
starts from its own menu entry, in the folder the entry promises, and the headless runner runs.

    package_test.py --build BUILD --version VERSION --output FOLDER
    package_test.py --deb PACKAGE.deb --version VERSION --output FOLDER"""

import gzip
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from xsession import HANG_GUARD, TestFailure, XSession, check, run_script, wait_until

APP_ID = "io.github.stakblok.Stakblok"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
EXPECTED_FILES = {
    "games/stakblok",
    "games/stakblok-headless",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    "share/man/man6/stakblok.6.gz",
    "share/man/man6/stakblok-headless.6.gz",
    "share/doc/stakblok/README.md",
    "share/doc/stakblok/replay-format.md",
} | {f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES}
# What Debian's tools add to the install in the package.
DEBIAN_FILES = {f"share/doc/stakblok/{name}"
                for name in ("copyright", "changelog.gz", "changelog.Debian.gz")} | {
                    "share/lintian/overrides/stakblok"}


def run(*command, **options):
    result = subprocess.run(command, capture_output=True, timeout=300, **options)
    if result.returncode != 0:
        raise TestFailure(f"{' '.join(command)} ended with status {result.returncode}: "
                          f"{(result.stderr or result.stdout).decode().strip()}")
    return result.stdout.decode()


def files_under(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def png_size(path):
    with open(path, "rb") as icon:
        header = icon.read(24)
    check(header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def check_install_tree(tree, prefix, version, expected):
    """The files under `tree`, which the system sees under `prefix`."""
    found = files_under(tree)
    check(found == expected, f"installed {sorted(found ^ expected)} unlike expected")
    for name in ("stakblok", "stakblok-headless"):
        check(os.access(os.path.join(tree, "games", name), os.X_OK), f"games/{name} cannot run")
    for size in ICON_SIZES:
        icon = os.path.join(tree, f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
        check(png_size(icon) == (size, size), f"the {size}x{size} icon is {png_size(icon)}")
    man = os.path.join(tree, "share/man/man6")
    check(os.readlink(os.path.join(man, "stakblok-headless.6.gz")) == "stakblok.6.gz",
          "the headless runner's manual page is not a link to the game's")
    with gzip.open(os.path.join(man, "stakblok.6.gz"), "rt") as page:
        title = page.readline()
        check(title.startswith(".TH STAKBLOK 6 ") and f'"Stakblok {version}"' in title,
              f"the manual page's title is {title!r}, not of Stakblok {version}")
        documents = f"{prefix}/share/doc/stakblok/replay-format.md"
        check(documents in page.read(), f"the manual page does not name {documents}")
    metainfo = ElementTree.parse(os.path.join(tree, f"share/metainfo/{APP_ID}.metainfo.xml"))
    newest = metainfo.find("releases/release").get("version")
    check(newest == version, f"the metainfo's newest release is {newest}, not {version}")
    desktop_file = os.path.join(tree, f"share/applications/{APP_ID}.desktop")
    report = run("desktop-file-validate", desktop_file)
    check(report == "", f"desktop-file-validate: {report}")
    with open(desktop_file) as entry:
        keys = dict(line.rstrip("\n").split("=", 1) for line in entry
                    if "=" in line and not line.startswith("#"))
    game = f"{prefix}/games/stakblok"
    check(keys["TryExec"] == game, f"the entry's TryExec is {keys['TryExec']}, not {game}")
    check(exec_arguments(keys["Exec"])[-1].endswith(f'exec "{game}"'),
          f"the entry's Exec {keys['Exec']} does not end by starting {game}")
    print(f"ok: {len(found)} files laid out for {prefix}")


def check_package(package, version, root):
    fields = {name: run("dpkg-deb", "--field", package, name).strip()
              for name in ("Package", "Version", "Section", "Maintainer", "Depends")}
    check(fields["Package"] == "stakblok" and fields["Version"].startswith(f"{version}-"),
          f"the package is {fields['Package']} {fields['Version']}, not of {version}")
    check(fields["Section"] == "games", f"section {fields['Section']}")
    check(re.fullmatch(r".+ <[^@ ]+@[^> ]+>", fields["Maintainer"]),
          f"maintainer {fields['Maintainer']!r}")
    for library in ("libc6", "libsdl2-2.0-0", "libpng16-16"):
        check(library in fields["Depends"], f"Depends: {fields['Depends']} lacks {library}")
    listed = {line.split()[5] for line in run("dpkg-deb", "--contents", package).splitlines()}
    run("dpkg-deb", "--extract", package, root)
    check_install_tree(os.path.join(root, "usr"), "/usr", version,
                       EXPECTED_FILES | DEBIAN_FILES)
    check({f"./usr/{name}" for name in files_under(os.path.join(root, "usr"))} <= listed,
          "dpkg-deb --contents lacks files")
    with gzip.open(os.path.join(root, "usr/share/doc/stakblok/changelog.gz"), "rt") as changes:
        check(f"\n## {version} (" in changes.read(), f"the upstream changelog lacks {version}")
    report = run("appstreamcli", "validate-tree", "--no-net", root)
    check(not re.search(r"error|warning", report, re.IGNORECASE), report)
    print(f"ok: the .deb {os.path.basename(package)} holds the installed files, "
          f"depends on {fields['Depends']}")


def check_headless_runs(games, folder):
    with open(os.path.join(folder, "script.txt"), "w") as script:
        script.write("wait 8\n")
    run(os.path.join(games, "stakblok-headless"), "--script", "script.txt", "--text",
        "menu.txt", cwd=folder)
    with open(os.path.join(folder, "menu.txt"), encoding="utf-8") as text:
        check("Play the Game" in text.read(), "the headless runner shows no main menu")
    print("ok: the packaged stakblok-headless shows the main menu")


def exec_arguments(key):
    """The program and arguments of an entry's Exec key, unquoted as launchers do: first the
    escapes of a string value, then the double quotes of an argument with their own escapes."""
    value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(
        m.group(1), m.group(1)), key)
    arguments, current, quoted, index = [], None, False, 0
    while index < len(value):
        char = value[index]
        if quoted and char == "\\" and value[index + 1:index + 2] in ('"', "`", "$", "\\"):
            index += 1
            current += value[index]
        elif char == '"':
            quoted = not quoted
            current = current or ""
        elif char == " " and not quoted:
            if current is not None:
                arguments.append(current)
            current = None
        else:
            current = (current or "") + char
        index += 1
    check(not quoted, "the Exec key has an unclosed quote")
    return arguments + ([current] if current is not None else [])


def check_game_starts_from_its_entry(tree, prefix, folder, output):
    """Runs the entry's command as a launcher would, with a fresh home, the programs' folder
    `prefix`/games being `tree`/games here: a window opens and the settings file lands in the
    game's data folder."""
    home = os.path.join(folder, "home")
    os.makedirs(home)
    desktop_file = os.path.join(tree, f"share/applications/{APP_ID}.desktop")
    data_file = os.path.join(home, ".local/share/stakblok/stakblok.dat")
    with open(desktop_file, encoding="utf-8") as entry:
        key = next(line for line in entry if line.startswith("Exec="))[len("Exec="):].rstrip("\n")
    command = [argument.replace(f"{prefix}/games/", os.path.join(tree, "games/"))
               for argument in exec_arguments(key)]
    with XSession(output) as session:
        session.environment.pop("XDG_DATA_HOME", None)
        session.environment["HOME"] = home
        game = session.start(command, home, "packaged-stakblok")
        window = session.find_window(game)
        with open(desktop_file) as entry:
            wm_class = next(line.strip()[len("StartupWMClass="):] for line in entry
                            if line.startswith("StartupWMClass="))
        shown = session.run("xprop", "-id", window, "WM_CLASS").decode().strip()
        check(shown.endswith(f', "{wm_class}"'),
              f"the window's {shown} is not the entry's StartupWMClass {wm_class}")
        wait_until(lambda: os.path.exists(data_file),
                   "the game wrote no ~/.local/share/stakblok/stakblok.dat")
        session.press("Escape")
        status = game.wait(HANG_GUARD)
        check(status == 0, f"the packaged game ended with status {status}")
    print("ok: the packaged game starts from its menu entry, its window of the entry's "
          "StartupWMClass, keeps its file in ~/.local/share/stakblok and ends on Escape")


def run_checks(arguments, folder):
    check((arguments.build is None) != (arguments.deb is None), "give --build or --deb")
    runs = os.path.join(folder, "runs")
    os.makedirs(runs)
    if arguments.build:
        tree = prefix = os.path.join(folder, "prefix")
        run("cmake", "--install", arguments.build, "--prefix", prefix)
        check_install_tree(tree, prefix, arguments.version, EXPECTED_FILES)
    else:
        root, prefix = os.path.join(folder, "root"), "/usr"
        tree = root + prefix
        check_package(os.path.abspath(arguments.deb), arguments.version, root)
    check_headless_runs(os.path.join(tree, "games"), runs)
    check_game_starts_from_its_entry(tree, prefix, folder, arguments.output)


if __name__ == "__main__":
    sys.exit(run_script(__doc__, run_checks, (
        ("build", {"default": None, "help": "a CMake build folder, to install"}),
        ("deb", {"default": None, "help": "the Debian package"}), "version"),
        "stakblok-package-"))
