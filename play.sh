#!/usr/bin/env bash
# Builds the game (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
cmake --preset default >/dev/null
cmake --build --preset default --target stakblok
exec build/default/src/app/stakblok
