#!/usr/bin/env bash
# Installs what building, running and testing Ornik needs on Debian 12; with --program (scripts/run.sh)
# only what building and running the program needs.
# Idempotent: does nothing when every package is already present.
set -euo pipefail
mode=all
if [ "${1:-}" = "--program" ]; then mode=program; fi

packages=(
  # build tools
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6 and the QML modules the interface uses
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6opengl6-dev
  qt6-declarative-dev qt6-declarative-dev-tools qt6-multimedia-dev qt6-5compat-dev
  qt6-qpa-plugins qt6-image-formats-plugins qt6-svg-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qtmultimedia
  qml6-module-qtcore qml6-module-qt-labs-platform
  # FFmpeg libraries
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
  # audio DSP
  juce-modules-source libsoundtouch-dev zlib1g-dev
  # compression, crypto, hardware decoding
  libzstd-dev zstd libssl-dev openssl libva-dev
  # OpenGL (Mesa's software renderer where there is no GPU driver)
  libgl1-mesa-dev libgl1-mesa-dri libegl1-mesa-dev
  # fonts
  fonts-inter fonts-dejavu-core
  # the emoji pack that comes with the program (and its stickers' source)
  fonts-noto-color-emoji
  # the benchmarks' library and the X test extension their timed keys use: the configure step looks for
  # them, so the program's build folder is the tests'
  libbenchmark-dev libxtst-dev
)

if [ "$mode" = all ]; then
  packages+=(
    # tests: the media tools, the virtual display, the QML test module and the reference tools
    ffmpeg mesa-utils xvfb xauth x11-utils qml6-module-qttest
    libgtest-dev python3-fonttools sox soundstretch pulseaudio strace
  )
  # AI tests: tiny ONNX graphs are written at test time by python3-onnx.
  packages+=(python3-onnx python3-numpy)
  # Beat tests and bench_beats judge the beat analysis against aubio's beat tracker.
  packages+=(aubio-tools)
fi
# npm fetches the ONNX Runtime library below; Debian's npm is added only when no npm is on the path.
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

# What a run found complete is remembered: the stamp holds a hash of this script (its package list,
# the runtime's version and place) and of the resolved package list, then the runtime library's path.
# While both still hold, nothing is queried again.
# Each mode has a stamp of its own.
stamp="${ORNIK_CACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/ornik}/install-deps.stamp"
if [ "$mode" = program ]; then stamp="${stamp%.stamp}-program.stamp"; fi
stamp_key=$({ cat "${BASH_SOURCE[0]}"; printf '%s\n' "${packages[@]}"; } | sha256sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(sed -n 1p "$stamp")" = "$stamp_key" ] && [ -f "$(sed -n 2p "$stamp")" ]; then
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ONNX Runtime (CPU) for the assisted tools and the AI tests, in the program's data folder where the program
# looks for it (scripts/install-onnxruntime.sh). The build (tests/core/ai/CMakeLists.txt) finds the folder
# at the same place.
ort_version=1.27.0
ort_dir=$(bash "$(dirname "${BASH_SOURCE[0]}")/install-onnxruntime.sh" "$ort_version")
ort_lib="$ort_dir/lib/libonnxruntime.so.1"

mkdir -p "$(dirname "$stamp")"
printf '%s\n%s\n' "$stamp_key" "$ort_lib" > "$stamp.part"
mv "$stamp.part" "$stamp"
