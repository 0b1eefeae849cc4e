#!/usr/bin/env bash
# Installs what building, running and testing Ornik needs on Debian 12.
# Idempotent: does nothing when every package is already present.
set -euo pipefail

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
  qml6-module-qtquick-shapes qml6-module-qtmultimedia qml6-module-qt5compat-graphicaleffects
  qml6-module-qttest qml6-module-qtcore qml6-module-qt-labs-platform
  # FFmpeg libraries and command-line tools
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
  ffmpeg
  # audio DSP
  juce-modules-source libsoundtouch-dev zlib1g-dev
  # compression, crypto, hardware decoding
  libzstd-dev zstd libssl-dev openssl libva-dev
  # OpenGL under a virtual display
  libgl1-mesa-dev libgl1-mesa-dri libegl1-mesa-dev mesa-utils xvfb xauth x11-utils
  # fonts
  fonts-inter fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libbenchmark-dev python3-fonttools sox soundstretch pulseaudio strace
)

# AI tests: tiny ONNX graphs are written at test time by python3-onnx. npm fetches the ONNX Runtime
# library below; Debian's npm is added only when no npm is on the path.
packages+=(python3-onnx python3-numpy)
# Beat tests and bench_beats judge the beat analysis against aubio's beat tracker.
packages+=(aubio-tools)
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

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

# ONNX Runtime (CPU) for the AI tests: the one library file out of the npm package onnxruntime-node at a
# pinned version, cached as a runtime folder <cache>/onnxruntime-<version>/lib/libonnxruntime.so.1. The
# package is only packed and unpacked here, never installed, and none of its scripts run. The build
# (tests/core/ai/CMakeLists.txt) finds the folder at the same place.
ort_version=1.27.0
ort_cache="${ORNIK_CACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/ornik}"
ort_lib="$ort_cache/onnxruntime-$ort_version/lib/libonnxruntime.so.1"
if [ ! -f "$ort_lib" ]; then
  echo "Fetching ONNX Runtime $ort_version (npm onnxruntime-node)"
  ort_tmp=$(mktemp -d)
  trap 'rm -rf "$ort_tmp"' EXIT
  (cd "$ort_tmp" && npm pack --silent --ignore-scripts "onnxruntime-node@$ort_version" >/dev/null)
  tar -xzf "$ort_tmp/onnxruntime-node-$ort_version.tgz" -C "$ort_tmp" package/bin/napi-v6/linux/x64/libonnxruntime.so.1
  mkdir -p "$(dirname "$ort_lib")"
  mv "$ort_tmp/package/bin/napi-v6/linux/x64/libonnxruntime.so.1" "$ort_lib.part"
  mv "$ort_lib.part" "$ort_lib"
fi
