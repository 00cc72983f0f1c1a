#!/usr/bin/env bash
# Writes pictures of the main window (edit mode, simulation mode, the find dialog, the
# help) to build/tests/ui/screenshots/, for a person to look at.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target ui_screenshots
QT_QPA_PLATFORM=offscreen "$build/tests/ui/ui_screenshots" >/dev/null
ls -1 "$(cd "$build" && pwd)/tests/ui/screenshots/"*.png
