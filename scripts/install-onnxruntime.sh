#!/usr/bin/env bash
# Puts ONNX Runtime (CPU) where Ornik looks for it: the runtime folder "onnxruntime" of the program's data
# folder, <data>/onnxruntime/lib/libonnxruntime.so.1 with a runtime.json naming its variant and version.
# The library is the one file of the npm package onnxruntime-node at the version given (first argument),
# fetched with `npm pack` into the download cache <cache>/onnxruntime-<version>/lib/ and never installed;
# none of the package's scripts run. Prints the runtime folder. Quick when the folder holds that version.
set -euo pipefail
ort_version="${1:?usage: install-onnxruntime.sh <version>}"

# The program's data folder: Qt's application data location for the organisation and application name
# "Quorbel Ornik" (app/shell/AppIdentity.h).
data_home="${XDG_DATA_HOME:-}"
case "$data_home" in /*) ;; *) data_home="${HOME:-/tmp}/.local/share" ;; esac
ort_dir="$data_home/Quorbel Ornik/Quorbel Ornik/onnxruntime"
ort_lib="$ort_dir/lib/libonnxruntime.so.1"
ort_json="$ort_dir/runtime.json"
ort_description="{ \"variant\": \"cpu\", \"ortVersion\": \"$ort_version\" }"

if [ -f "$ort_lib" ] && [ -f "$ort_json" ] && [ "$(cat "$ort_json")" = "$ort_description" ]; then
  echo "$ort_dir"
  exit 0
fi

ort_cache="${ORNIK_CACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/ornik}"
cached_lib="$ort_cache/onnxruntime-$ort_version/lib/libonnxruntime.so.1"
if [ ! -f "$cached_lib" ]; then
  echo "Fetching ONNX Runtime $ort_version (npm onnxruntime-node)" >&2
  ort_tmp=$(mktemp -d)
  trap 'rm -rf "$ort_tmp"' EXIT
  (cd "$ort_tmp" && npm pack --silent --ignore-scripts "onnxruntime-node@$ort_version" >/dev/null)
  tar -xzf "$ort_tmp/onnxruntime-node-$ort_version.tgz" -C "$ort_tmp" package/bin/napi-v6/linux/x64/libonnxruntime.so.1
  mkdir -p "$(dirname "$cached_lib")"
  mv "$ort_tmp/package/bin/napi-v6/linux/x64/libonnxruntime.so.1" "$cached_lib.part"
  mv "$cached_lib.part" "$cached_lib"
fi

# Each file under a temporary name, then renamed over the old one; the library is a hard link to the
# cached copy where the file system allows it.
mkdir -p "$ort_dir/lib"
rm -f "$ort_lib.part" "$ort_json.part"
ln -L "$cached_lib" "$ort_lib.part" 2>/dev/null || cp "$cached_lib" "$ort_lib.part"
mv -f "$ort_lib.part" "$ort_lib"
printf '%s' "$ort_description" > "$ort_json.part"
mv -f "$ort_json.part" "$ort_json"
echo "Placed ONNX Runtime $ort_version in $ort_dir" >&2
echo "$ort_dir"
