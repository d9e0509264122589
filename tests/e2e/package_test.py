#!/usr/bin/env python3
"""Install and package: `cmake --install` lays out the programs, the menu entry, the icons, the
metainfo and the manual page where desktops look for them; `cpack -G DEB` packs the same files
into a .deb for /usr, with its fields and library dependencies, a tree that appstreamcli accepts
as a whole; and the game taken out of the .deb starts from its own menu entry, in the folder the
entry promises, and the headless runner runs.

    package_test.py --build BUILD --version VERSION --output FOLDER"""

import argparse
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

from xsession import TestFailure, XSession

APP_ID = "io.github.stakblok.Stakblok"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
EXPECTED_FILES = {
    "bin/stakblok",
    "bin/stakblok-headless",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    "share/man/man6/stakblok.6.gz",
} | {f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES}


def run(*command, **options):
    result = subprocess.run(command, capture_output=True, timeout=300, **options)
    if result.returncode != 0:
        raise TestFailure(f"{' '.join(command)} ended with status {result.returncode}: "
                          f"{(result.stderr or result.stdout).decode().strip()}")
    return result.stdout.decode()


def files_under(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def png_size(path):
    with open(path, "rb") as icon:
        header = icon.read(24)
    check(header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def check_install_tree(prefix, version):
    found = files_under(prefix)
    check(found == EXPECTED_FILES, f"installed {sorted(found ^ EXPECTED_FILES)} unlike expected")
    for name in ("stakblok", "stakblok-headless"):
        check(os.access(os.path.join(prefix, "bin", name), os.X_OK), f"bin/{name} cannot run")
    for size in ICON_SIZES:
        icon = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
        check(png_size(icon) == (size, size), f"the {size}x{size} icon is {png_size(icon)}")
    with gzip.open(os.path.join(prefix, "share/man/man6/stakblok.6.gz"), "rt") as page:
        title = page.readline()
        check(title.startswith(".TH STAKBLOK 6 ") and f'"Stakblok {version}"' in title,
              f"the manual page's title is {title!r}, not of Stakblok {version}")
    metainfo = ElementTree.parse(os.path.join(prefix, f"share/metainfo/{APP_ID}.metainfo.xml"))
    newest = metainfo.find("releases/release").get("version")
    check(newest == version, f"the metainfo's newest release is {newest}, not {version}")
    print(f"ok: cmake --install lays out {len(found)} files")


def build_package(build, folder):
    run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB", "-B", folder)
    packages = [name for name in os.listdir(folder) if name.endswith(".deb")]
    check(len(packages) == 1, f"cpack made {packages}")
    return os.path.join(folder, packages[0])


def check_package(package, version, install_prefix, root):
    fields = {name: run("dpkg-deb", "--field", package, name).strip()
              for name in ("Package", "Version", "Section", "Maintainer", "Depends")}
    check(fields["Package"] == "stakblok" and fields["Version"] == version,
          f"the package is {fields['Package']} {fields['Version']}")
    check(fields["Section"] == "games", f"section {fields['Section']}")
    check(re.fullmatch(r".+ <[^@ ]+@[^> ]+>", fields["Maintainer"]),
          f"maintainer {fields['Maintainer']!r}")
    for library in ("libc6", "libsdl2-2.0-0", "libpng16-16"):
        check(library in fields["Depends"], f"Depends: {fields['Depends']} lacks {library}")
    listed = {line.split()[-1] for line in run("dpkg-deb", "--contents", package).splitlines()}
    run("dpkg-deb", "--extract", package, root)
    extracted = files_under(os.path.join(root, "usr"))
    check(extracted == files_under(install_prefix),
          f"the .deb holds {sorted(extracted ^ files_under(install_prefix))} unlike the install")
    check({f"./usr/{name}" for name in extracted} <= listed, "dpkg-deb --contents lacks files")
    report = run("appstreamcli", "validate-tree", "--no-net", root)
    check(not re.search(r"error|warning", report, re.IGNORECASE), report)
    print(f"ok: the .deb {os.path.basename(package)} holds the installed files, "
          f"depends on {fields['Depends']}")


def check_headless_runs(root, folder):
    with open(os.path.join(folder, "script.txt"), "w") as script:
        script.write("wait 8\n")
    run(os.path.join(root, "usr/bin/stakblok-headless"), "--script", "script.txt", "--text",
        "menu.txt", cwd=folder)
    with open(os.path.join(folder, "menu.txt"), encoding="utf-8") as text:
        check("Play the Game" in text.read(), "the headless runner shows no main menu")
    print("ok: the packaged stakblok-headless shows the main menu")


def exec_arguments(desktop_file):
    """The program and arguments of the entry's Exec key, unquoted as launchers do: first the
    escapes of a string value, then the double quotes of an argument with their own escapes."""
    with open(desktop_file, encoding="utf-8") as entry:
        line = next(line for line in entry if line.startswith("Exec="))
    value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(
        m.group(1), m.group(1)), line[len("Exec="):].rstrip("\n"))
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


def check_game_starts_from_its_entry(root, folder, output):
    """Runs the entry's command as a launcher would, with a fresh home and the packaged
    programs first on the path: a window opens and the settings file lands in the game's
    data folder."""
    home = os.path.join(folder, "home")
    os.makedirs(home)
    desktop_file = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
    data_file = os.path.join(home, ".local/share/stakblok/stakblok.dat")
    with XSession(output) as session:
        session.environment.pop("XDG_DATA_HOME", None)
        session.environment.update(
            HOME=home, PATH=os.path.join(root, "usr/bin") + os.pathsep + os.environ["PATH"])
        game = session.start(exec_arguments(desktop_file), home, "packaged-stakblok")
        window = session.find_window(game)
        with open(desktop_file) as entry:
            wm_class = next(line.strip()[len("StartupWMClass="):] for line in entry
                            if line.startswith("StartupWMClass="))
        shown = session.run("xprop", "-id", window, "WM_CLASS").decode().strip()
        check(shown.endswith(f', "{wm_class}"'),
              f"the window's {shown} is not the entry's StartupWMClass {wm_class}")
        deadline = time.monotonic() + 30
        while not os.path.exists(data_file) and time.monotonic() < deadline:
            time.sleep(0.1)
        check(os.path.exists(data_file), "the game wrote no ~/.local/share/stakblok/stakblok.dat")
        session.press("Escape")
        status = game.wait(30)
        check(status == 0, f"the packaged game ended with status {status}")
    print("ok: the packaged game starts from its menu entry, its window of the entry's "
          "StartupWMClass, keeps its file in ~/.local/share/stakblok and ends on Escape")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--output", required=True)
    arguments = parser.parse_args()
    os.makedirs(arguments.output, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="stakblok-package-")
    try:
        prefix, root, runs = (os.path.join(folder, name) for name in ("prefix", "root", "runs"))
        os.makedirs(runs)
        run("cmake", "--install", arguments.build, "--prefix", prefix)
        check_install_tree(prefix, arguments.version)
        package = build_package(arguments.build, os.path.join(folder, "package"))
        check_package(package, arguments.version, prefix, root)
        check_headless_runs(root, runs)
        check_game_starts_from_its_entry(root, folder, arguments.output)
    except (TestFailure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
