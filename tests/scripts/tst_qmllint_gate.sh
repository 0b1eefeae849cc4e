#!/usr/bin/env bash
# scripts/qmllint.sh over a two-file module: a clean file and one with an unqualified access. Each case
# sets the two lists and checks the exit code and what the gate printed.
# Usage: tst_qmllint_gate.sh <path of qmllint.sh>
set -uo pipefail
gate="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/qml/Ornik" "$work/src/parts"
printf 'module Ornik\nClean 1.0 Clean.qml\nLoose 1.0 parts/Loose.qml\n' >"$work/build/qml/Ornik/qmldir"
printf 'import QtQuick\n\nItem {\n    id: root\n    width: root.height\n}\n' >"$work/src/Clean.qml"
printf 'import QtQuick\n\nItem {\n    width: undeclaredThing\n}\n' >"$work/src/parts/Loose.qml"

failures=0
# case name | known list | pending list | expected exit code | text the output must hold
check() {
  local name="$1" known="$2" pending="$3" expected="$4" text="$5"
  printf '%b' "$known" >"$work/known.txt"
  printf '%b' "$pending" >"$work/pending.txt"
  local output code
  output=$(ORNIK_QML_SOURCES="$work/src" ORNIK_QMLLINT_KNOWN="$work/known.txt" \
           ORNIK_QMLLINT_PENDING="$work/pending.txt" bash "$gate" "$work/build" 2>&1)
  code=$?
  if [ "$code" -ne "$expected" ] || [[ "$output" != *"$text"* ]]; then
    echo "FAIL: $name: exit $code (expected $expected), output:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "PASS: $name"
  fi
}

check "a warning fails the run" "" "" 1 "qmllint: parts/Loose.qml:4:12: Unqualified access"
check "the clean file is not reported" "" "" 1 "2 files, 1 warnings, 0 in pending files"
check "a known warning of that file passes" \
  "# comment\nparts/Loose.qml | Unqualified access | reason\n" "" 0 "0 warnings"
check "a known warning of another file does not" "Clean.qml | Unqualified access | reason\n" "" 1 "1 warnings"
check "a known warning for every file passes" "* | Unqualified access | reason\n" "" 0 "0 warnings"
check "a pending file is shown and passes" "" "\n# comment\nparts/Loose.qml\n" 0 "qmllint (pending): parts/Loose.qml:4:12"
check "a pending line names a whole file only" "" "parts/Loose\n" 1 "1 warnings"

printf 'import QtQuick\n\nItem {\n    width: (\n}\n' >"$work/src/parts/Loose.qml"
check "a syntax error fails the run, pending or not" "" "parts/Loose.qml\n" 1 "parts/Loose.qml:5:1: Expected token"

rm "$work/build/qml/Ornik/qmldir"
check "a module not built yet is an error" "" "" 2 "build the module first"

echo "$((9 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
