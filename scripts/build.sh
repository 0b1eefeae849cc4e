#!/usr/bin/env bash
# Configures and builds Ornik into build/ (RelWithDebInfo).
# Usage: build.sh [--target <name>]... [cmake configure arguments...]
# Without --target everything is built (the program, its content, the tests and the benchmarks); with it,
# only the named targets and what they need. Other arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${ORNIK_BUILD_DIR:-$root/build}"
targets=()
while [ $# -ge 2 ] && [ "$1" = "--target" ]; do
  targets+=("$2")
  shift 2
done
# Configured once (or when given arguments); after that the build tool itself finds what changed,
# CMake files included, so an unchanged tree costs one no-op build. The configuration does not depend
# on the targets asked for, so one build folder serves the program and the tests alike.
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$build" --parallel "$(nproc)"
fi
