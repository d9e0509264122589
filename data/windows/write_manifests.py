#!/usr/bin/env python3
"""Writes the package managers' manifests of a Windows release beside its files: winget's three
(the per-user installer, silent with /S, matched to the uninstall entry the installer writes)
and scoop's one (the zip), each with the SHA-256 of the file it names.

    write_manifests.py --version V --zip ZIP --setup SETUP.EXE --homepage URL --release-url URL
                       --output FOLDER"""

import argparse
import hashlib
import json
import os

IDENTIFIER = "Stakblok.Stakblok"
PUBLISHER = "The Stakblok developers"  # as in the installer's uninstall entry
UNINSTALL_KEY = "Stakblok"  # the uninstall entry's key, winget's ProductCode
DESCRIPTION = "A falling-block puzzle game"
COPYRIGHT = "Copyright (C) The Stakblok developers"
WINGET_SCHEMA = "1.6.0"
DATA_FOLDER = r"%APPDATA%\Stakblok"
LONG_DESCRIPTION = ("A single-player falling-block puzzle game. Uninstalling keeps its options, "
                    f"record and replays, in {DATA_FOLDER}.")


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as file:
        file.write(text)


def write_winget(arguments, folder):
    url = arguments.release_url + "/" + os.path.basename(arguments.setup)
    q = json.dumps  # a YAML text in double quotes
    head = f"PackageIdentifier: {IDENTIFIER}\nPackageVersion: {q(arguments.version)}\n"
    files = {
        "": """DefaultLocale: en-US
ManifestType: version
""",
        ".installer": f"""InstallerType: nullsoft
Scope: user
InstallModes:
- interactive
- silent
- silentWithProgress
InstallerSwitches:
  Silent: /S
  SilentWithProgress: /S
UpgradeBehavior: install
ProductCode: {q(UNINSTALL_KEY)}
AppsAndFeaturesEntries:
- DisplayName: Stakblok
  Publisher: {q(PUBLISHER)}
  DisplayVersion: {q(arguments.version)}
  ProductCode: {q(UNINSTALL_KEY)}
Installers:
- Architecture: x64
  InstallerUrl: {q(url)}
  InstallerSha256: {sha256(arguments.setup).upper()}
ManifestType: installer
""",
        ".locale.en-US": f"""PackageLocale: en-US
Publisher: {q(PUBLISHER)}
PackageName: Stakblok
PackageUrl: {q(arguments.homepage)}
License: {q(COPYRIGHT)}
Copyright: {q(COPYRIGHT)}
ShortDescription: {q(DESCRIPTION)}
Description: {q(LONG_DESCRIPTION)}
ManifestType: defaultLocale
""",
    }
    for suffix, body in files.items():
        write(os.path.join(folder, f"{IDENTIFIER}{suffix}.yaml"),
              head + body + f"ManifestVersion: {WINGET_SCHEMA}\n")


def write_scoop(arguments, folder):
    name = os.path.basename(arguments.zip)
    manifest = {
        "version": arguments.version,
        "description": DESCRIPTION,
        "homepage": arguments.homepage,
        "license": "Unknown",
        "architecture": {"64bit": {"url": f"{arguments.release_url}/{name}",
                                   "hash": sha256(arguments.zip)}},
        "extract_dir": name[:-len(".zip")],
        # Without its mark the copy keeps its files in %APPDATA%\Stakblok, which updates and
        # uninstalling keep: persisting them beside it would take hard links, which the game's
        # saves (a fresh file moved over the old) would cut.
        "pre_install": "Remove-Item \"$dir\\portable.txt\" -ErrorAction SilentlyContinue",
        "bin": "stakblok-headless.exe",
        "shortcuts": [["stakblok.exe", "Stakblok"]],
        "notes": f"Stakblok keeps its options, record and replays in {DATA_FOLDER}; updates and "
                 "uninstalling keep them.",
    }
    write(os.path.join(folder, "stakblok.json"), json.dumps(manifest, indent=4) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--version", "--zip", "--setup", "--homepage", "--release-url", "--output"):
        parser.add_argument(option, required=True)
    arguments = parser.parse_args()
    write_winget(arguments, os.path.join(arguments.output, "winget"))
    write_scoop(arguments, os.path.join(arguments.output, "scoop"))


if __name__ == "__main__":
    main()
