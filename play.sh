#!/usr/bin/env bash
# Builds the game and the headless runner (installing what is missing) and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
cmake --preset default >/dev/null
cmake --build --preset default --target stakblok stakblok-headless
exec build/default/src/app/stakblok
