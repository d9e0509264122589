#!/usr/bin/env bash
# Checks the layout of every C++ source file; builds everything and runs every test: with g++
# under AddressSanitizer and UndefinedBehaviorSanitizer, then with clang++ (warnings are errors in
# both); then the game and the headless runner as packagers build them (Release, Debian's build
# flags), the Release build twice from two folders, byte for byte; then the Debian package, built
# twice from two folders, byte for byte, checked by lintian and unpacked, its game started from
# its menu entry under Xvfb; then the fuzz targets, each for about 30 s (STAKBLOK_FUZZ_SECONDS),
# all at once; then the browser game in Chromium; then the Windows release, cross-built and
# tested under Wine.
#   ./test.sh quick   only the layout check and the quick tests (ctest label quick) of the clang
#                     build: no display server, browser, Wine or network, about a minute
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
  "" | quick) ;;
  *) echo "usage: ./test.sh [quick]" >&2; exit 2 ;;
esac
tools/install-deps test
jobs=$(nproc)

echo "== layout"
tools/check-format

if [ "${1:-}" = quick ]; then
  echo "== clang, quick tests"
  cmake --preset clang >/dev/null
  cmake --build --preset clang -j "$jobs"
  ctest --preset clang -L quick -j "$jobs"
  exit 0
fi

for preset in sanitize clang; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== packagers' builds"
tools/build-like-packagers "$jobs"

echo "== Debian package"
tools/check-debian-package "$jobs"

echo "== fuzz"
cmake --preset fuzz -DSTAKBLOK_FUZZ_SECONDS="${STAKBLOK_FUZZ_SECONDS:-30}" >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"

echo "== web"
tools/build-web
tests/web/run_browser_test build/web/site build/clang/src/app/stakblok-headless

echo "== windows"
tests/windows/run_wine_tests build/clang/src/app/stakblok-headless
