#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec "${ORNIK_BUILD_DIR:-$root/build}/app/ornik"
