#!/usr/bin/env bash
# Builds everything and runs every test: with g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer, then with clang++; then the browser game in Chromium.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps test
jobs=$(nproc)

for preset in sanitize clang; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== web"
tools/build-web
tests/web/run_browser_test build/web/site build/clang/src/app/stakblok-headless
