#!/usr/bin/env bash
# The manual page of mavrel-calc stays true to the program and fits a
# terminal: it has a section for every command the program's --help lists,
# names every option of every command's --help, and no line of the page laid
# out for 80 columns is wider than 80.
# Usage: check_manpage.sh MAVREL_CALC PAGE.1.gz
set -euo pipefail
calc=$1 page=$2
fail() { echo "check_manpage: $*" >&2; exit 1; }

source=$(zcat "$page")
text=$(preconv -e UTF-8 <<<"$source" | groff -man -Tutf8 -rLL=78n -P-cbou 2>&1) || fail "groff failed: $text"

help=$("$calc" --help)
commands=$(sed -n '/^Subcommands:/,/^$/p' <<<"$help" | awk 'NR > 1 && NF {print $1}')
[ -n "$commands" ] || fail "no commands in mavrel-calc --help"
missing=()
for command in $commands; do
  grep -qE "^   $command( |$)" <<<"$text" || missing+=("section $command")
  options=$("$calc" "$command" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
  for option in $options; do
    grep -qF -- "$option" <<<"$text" || missing+=("$command $option")
  done
done
((${#missing[@]} == 0)) || fail "the page lacks: ${missing[*]}"

wide=$(LC_ALL=C.UTF-8 awk 'length($0) > 80 {print NR": "$0}' <<<"$text")
[ -z "$wide" ] || fail "lines wider than 80 columns: $wide"
echo "check_manpage: $(wc -w <<<"$commands") commands and their options, no line over 80 columns"
