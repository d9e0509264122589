#!/usr/bin/env python3
"""The Windows release as a packager and a player receive it, before anything runs: the zip
unpacks into one folder holding the programs and portable.txt; its texts have Windows' line
ends; the programs carry a copyright and a manifest that declares long paths, the installer one
that makes it sharp on scaled screens; the libraries name no folder of the build; the winget and
scoop manifests name the files they come with by their SHA-256, and winget's the uninstall entry
the installer writes.

    package_test.py --package FOLDER --nsi stakblok.nsi"""

import argparse
import glob
import hashlib
import json
import os
import re
import sys
import zipfile

import yaml

PROGRAMS = ["stakblok.exe", "stakblok-headless.exe", "SDL2.dll"]
COPYRIGHT = "Copyright (C) The Stakblok developers"


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def check_zip(zip_path):
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        tops = {name.split("/", 1)[0] for name in names}
        folder = os.path.basename(zip_path)[:-len(".zip")]
        check(tops == {folder}, f"the zip's top level holds {sorted(tops)}, not the one folder "
                                f"{folder}")
        for program in PROGRAMS + ["portable.txt", "README.txt"]:
            check(f"{folder}/{program}" in names, f"no {program} in {folder}/ of the zip")
        texts = [name for name in names if name.endswith(".txt")]
        for name in texts:
            data = archive.read(name)
            check(b"\n" in data and data.count(b"\n") == data.count(b"\r\n"),
                  f"{name} in the zip has lines that do not end in CR LF")
        readme = archive.read(f"{folder}/README.txt").decode("utf-8")
    for words in ("Uninstalling removes", "replays", "portable.txt"):
        check(words in readme, f"README.txt does not say {words!r}")
    print(f"ok: the zip unpacks into {folder}/ with the programs and portable.txt; its "
          f"{len(texts)} texts end their lines with CR LF")
    return folder


def check_programs(stage):
    for name in ("stakblok.exe", "stakblok-headless.exe"):
        with open(os.path.join(stage, name), "rb") as file:
            data = file.read()
        for text in ("LegalCopyright", COPYRIGHT):
            check(text.encode("utf-16-le") in data, f"{name}'s version holds no {text!r}")
        check(re.search(rb"<longPathAware[^>]*>true</longPathAware>", data),
              f"{name}'s manifest does not declare long paths")
    for name in PROGRAMS:
        with open(os.path.join(stage, name), "rb") as file:
            data = file.read()
        # A library built in the cache's temporary folder (.build.XXXXXX) kept its name.
        check(b"/.build." not in data, f"{name} names the folder it was built in")
        check(os.getcwd().encode() not in data, f"{name} names the folder of the sources")
    print("ok: the programs carry their copyright and declare long paths; none names a folder "
          "of the build")


def check_setup(setup):
    with open(setup, "rb") as file:
        data = file.read()
    check(re.search(rb"<dpiAware[^>]*>true</dpiAware>", data), "the installer is not DPI-aware")
    print("ok: the installer is DPI-aware")


def uninstall_key(nsi):
    with open(nsi, encoding="utf-8") as file:
        found = re.search(r'!define UNINSTALL_KEY "[^"]*\\([^"\\]+)"', file.read())
    check(found, f"{nsi} defines no UNINSTALL_KEY")
    return found.group(1)


def check_manifests(package, zip_path, setup, folder, key):
    version = folder.split("-")[1]
    winget = {}
    for path in glob.glob(os.path.join(package, "winget", "*.yaml")):
        with open(path, encoding="utf-8") as file:
            manifest = yaml.safe_load(file)
        winget[manifest["ManifestType"]] = manifest
    check(set(winget) == {"version", "installer", "defaultLocale"},
          f"winget/ holds the manifests {sorted(winget)}")
    installer = winget["installer"]
    check(all(m["PackageVersion"] == version for m in winget.values()),
          "the winget manifests name another version")
    check(installer["Scope"] == "user" and installer["InstallerType"] == "nullsoft",
          "winget's installer is not nullsoft's, per user")
    check(installer["InstallerSwitches"]["Silent"] == "/S", "winget's silent switch is not /S")
    entry = installer["AppsAndFeaturesEntries"][0]
    check(installer["ProductCode"] == key and entry["ProductCode"] == key,
          f"winget's ProductCode is not the uninstall entry's key {key}")
    check(entry["DisplayVersion"] == version, "winget's DisplayVersion is not the version")
    (only,) = installer["Installers"]
    check(only["InstallerSha256"].lower() == sha256(setup), "winget's SHA-256 is not the "
          "installer's")
    check(only["InstallerUrl"].endswith("/" + os.path.basename(setup)),
          "winget's installer URL names another file")
    with open(os.path.join(package, "scoop", "stakblok.json"), encoding="utf-8") as file:
        scoop = json.load(file)
    download = scoop["architecture"]["64bit"]
    check(scoop["version"] == version, "scoop's manifest names another version")
    check(download["hash"] == sha256(zip_path), "scoop's SHA-256 is not the zip's")
    check(download["url"].endswith("/" + os.path.basename(zip_path)),
          "scoop's URL names another file")
    check(scoop["extract_dir"] == folder, "scoop's extract_dir is not the zip's folder")
    print("ok: winget's and scoop's manifests name the installer and the zip by their SHA-256, "
          f"winget's the uninstall entry {key}, per user, silent with /S")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package", required=True)
    parser.add_argument("--nsi", required=True)
    arguments = parser.parse_args()
    package = arguments.package
    try:
        (zip_path,) = glob.glob(os.path.join(package, "stakblok-*-windows-x64.zip"))
        (setup,) = glob.glob(os.path.join(package, "stakblok-*-windows-x64-setup.exe"))
        folder = check_zip(zip_path)
        check_programs(os.path.join(package, folder))
        check_setup(setup)
        check_manifests(package, zip_path, setup, folder, uninstall_key(arguments.nsi))
    except (TestFailure, ValueError, KeyError, TypeError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
