#!/bin/sh
# Writes the icon set (resources/icons/*.png and its LICENSE) from the SVGs of the npm package
# lucide-static 1.25.0 (ISC) and the seven neutral marks in brand/. Run by hand when the set changes;
# its output is committed.
#
#   tools/icons/make-icons.sh
#
# The package is fetched with `npm pack` into a temporary folder (nothing is installed), the renderer in
# render/ is built there with Qt Svg, and every name of names.txt plus every brand/*.svg becomes a
# 48 x 48 white mask.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../resources/icons"
version=1.25.0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && npm pack --silent --ignore-scripts "lucide-static@$version" >/dev/null && tar xzf lucide-static-$version.tgz)
cmake -S "$here/render" -B "$tmp/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tmp/build" >/dev/null

set --
while read -r name; do
  [ -n "$name" ] || continue
  svg="$tmp/package/icons/$name.svg"
  [ -f "$svg" ] || { echo "lucide-static $version has no icon $name" >&2; exit 1; }
  set -- "$@" "$svg"
done < "$here/names.txt"

mkdir -p "$out"
rm -f "$out"/*.png
QT_QPA_PLATFORM=offscreen "$tmp/build/render-icon-masks" "$out" "$@" "$here"/brand/*.svg
cp "$tmp/package/LICENSE" "$out/LICENSE"
echo "wrote $(ls "$out"/*.png | wc -l) icons to resources/icons"
