#!/usr/bin/env bash
# Lints every QML file of module Ornik (the files its qmldir lists) with Qt's qmllint against the built
# module, and fails when qmllint warns, apart from the entries of scripts/qmllint-known.txt (warnings
# the Qt 6.4 linter gets wrong, each with its reason). Files named in scripts/qmllint-pending.txt (when
# that file exists; none is pending now) are linted and their warnings shown, but do not fail the run.
# Usage: scripts/qmllint.sh [build folder]   (default: $ORNIK_BUILD_DIR or build/)
# ORNIK_QML_SOURCES, ORNIK_QMLLINT_KNOWN and ORNIK_QMLLINT_PENDING name another source folder and lists.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-${ORNIK_BUILD_DIR:-$root/build}}"
qmllint="${QMLLINT:-/usr/lib/qt6/bin/qmllint}"
module="$build/qml/Ornik"
sources="${ORNIK_QML_SOURCES:-$root/src/qml}"
known="${ORNIK_QMLLINT_KNOWN:-$root/scripts/qmllint-known.txt}"
pending="${ORNIK_QMLLINT_PENDING:-$root/scripts/qmllint-pending.txt}"

if [ ! -f "$module/qmldir" ]; then
  echo "qmllint: $module/qmldir is missing: build the module first" >&2
  exit 2
fi
# qmllint runs in the source folder: the import path must not depend on where the run started.
build=$(cd "$build" && pwd)

# Entries of a list file: lines that are neither empty nor comments.
entries() { [ -f "$1" ] && grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$1" || true; }

# The module's files, as its qmldir lists them ("[singleton] Name version path.qml").
mapfile -t files < <(awk '$NF ~ /\.qml$/ { print $NF }' "$module/qmldir" | sort -u)
if [ ${#files[@]} -eq 0 ]; then
  echo "qmllint: no QML file listed in $module/qmldir" >&2
  exit 2
fi

report=$(mktemp)
trap 'rm -f "$report"' EXIT
cd "$sources"
# qmllint exits non-zero on any warning; the findings are judged below.
"$qmllint" -I "$build/qml" --unused-imports warning "${files[@]}" >"$report" 2>&1 || true

# "Warning: file:line:column: message" lines, one per finding (the lines after each show the source);
# a warning without a position ("Warning: file: message", a failed import) is a finding too, and so is
# a syntax error ("file:line:column: message", without the prefix).
# Only warnings may be known or pending; an error always fails.
mapfile -t findings < <(grep -E '^(Warning: |[^ :]+\.qml:[0-9]+:[0-9]+: )' "$report" || true)
mapfile -t knownEntries < <(entries "$known")
mapfile -t pendingFiles < <(entries "$pending")

failed=0
held=0
for line in "${findings[@]}"; do
  finding=${line#Warning: }
  file=${finding%%:*}
  message=${finding#*: }
  if [ "$finding" = "$line" ]; then
    echo "qmllint: $finding"
    failed=$((failed + 1))
    continue
  fi
  matched=0
  for entry in "${knownEntries[@]}"; do
    # An entry is "file | message text | reason"; the file "*" stands for every file.
    entryFile=$(sed -E 's/^[[:space:]]*([^|]*[^|[:space:]])[[:space:]]*\|.*/\1/' <<<"$entry")
    entryText=$(awk -F'|' '{ sub(/^[[:space:]]+/, "", $2); sub(/[[:space:]]+$/, "", $2); print $2 }' <<<"$entry")
    if { [ "$entryFile" = "*" ] || [ "$file" = "$entryFile" ]; } && [[ "$message" == *"$entryText"* ]]; then
      matched=1
      break
    fi
  done
  [ $matched -eq 1 ] && continue
  for entry in "${pendingFiles[@]}"; do
    if [ "$file" = "$entry" ]; then
      matched=1
      break
    fi
  done
  if [ $matched -eq 1 ]; then
    echo "qmllint (pending): $finding"
    held=$((held + 1))
  else
    echo "qmllint: $finding"
    failed=$((failed + 1))
  fi
done

echo "qmllint: ${#files[@]} files, $failed warnings, $held in pending files"
[ $failed -eq 0 ]
