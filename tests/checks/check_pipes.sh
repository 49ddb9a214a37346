#!/usr/bin/env bash
# The pipe check finds each pipe into an early-closing reader in its fixture
# (the lines marked "# early") and nothing else.
# Usage: check_pipes.sh CHECK_PIPES FIXTURE
set -euo pipefail
check=$1 fixture=$2
fail() { echo "check_pipes: $*" >&2; exit 1; }
if found=$("$check" --files "$fixture" 2>/dev/null); then
  fail "no pipe found in $fixture"
fi
mapfile -t flagged <<<"$found"
marked=$(grep -c '# early$' "$fixture")
for hit in "${flagged[@]}"; do
  [[ "$hit" == *'# early' ]] || fail "flagged a sound line: $hit"
done
[ "${#flagged[@]}" -eq "$marked" ] || fail "flagged ${#flagged[@]} of the $marked marked lines: $found"
echo "check_pipes: all $marked marked lines flagged, no other"
