#!/usr/bin/env bash
# Installs what is missing, builds, lints the QML module and runs every test. GL tests need a display: ctest runs under xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${ORNIK_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$@"
# The QML module must stay clean under Qt's linter (see the script for its two lists).
bash "$root/scripts/qmllint.sh" "$build"
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$(nproc)"
