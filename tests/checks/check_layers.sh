#!/usr/bin/env bash
# The layer check fails on its fixture tree and names each include marked
# "// runs up" there (file and line), and no other.
# Usage: check_layers.sh CHECK_LAYERS FIXTURE_ROOT
set -euo pipefail
check=$1 fixture=$2
fail() { echo "check_layers: $*" >&2; exit 1; }
status=0
found=$("$check" "$fixture" 2>/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "exit status $status on $fixture, expected 1"
marked=$(cd "$fixture" && grep -rnE --include='*.h' --include='*.cpp' '// runs up$') || fail "no marked include in $fixture"
mapfile -t flagged <<<"$found"
mapfile -t expected <<<"$marked"
nl=$'\n'
for hit in "${flagged[@]}"; do
  place=${hit%%: *}
  [[ "$nl$marked" == *"$nl$place:"* ]] || fail "flagged an include that keeps to the layers: $hit"
done
for mark in "${expected[@]}"; do
  line=${mark#*:}
  place=${mark%%:*}:${line%%:*}
  [[ "$nl$found" == *"$nl$place: "* ]] || fail "missed $mark"
done
[ "${#flagged[@]}" -eq "${#expected[@]}" ] || fail "flagged ${#flagged[@]} lines for ${#expected[@]} marked: $found"
echo "check_layers: all ${#expected[@]} marked includes flagged, no other"
