#!/usr/bin/env bash
# Installs what building and running the editor needs and is missing, builds the editor and starts it.
# Only the program is built: the executable `ornik` (its QML module is linked into it) and the content
# copied beside it; the tests and benchmarks, and the packages only they need, are left to
# scripts/test.sh, which builds them in the same build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --program
bash "$root/scripts/build.sh" --target ornik
exec "${ORNIK_BUILD_DIR:-$root/build}/app/ornik"
