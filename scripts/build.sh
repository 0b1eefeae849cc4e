#!/usr/bin/env bash
# Configures and builds Ornik into build/ (RelWithDebInfo). Extra arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${ORNIK_BUILD_DIR:-$root/build}"
# Configured once (or when given arguments); after that the build tool itself finds what changed,
# CMake files included, so an unchanged tree costs one no-op build.
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"
