#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there:
# every file and nothing else, the desktop entry, AppStream metainfo, file
# types, icons and manual pages with the standard validators, the installed
# programs' --version, and (with the windows) the installed layout's own
# test program. The installed mavrel-calc solves and writes a workbook, so
# that the modules it loads for them are found where they are installed.
# Usage: check_install.sh BUILD_DIR VERSION GUI(ON|OFF) [TEST_INSTALLED]
set -euo pipefail
build=$1 version=$2 gui=$3 installed_test=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

moduledir=$(sed -n 's/^MAVREL_INSTALL_MODULEDIR:INTERNAL=//p' "$build/CMakeCache.txt")
expected=(
  bin/mavrel-calc
  "$moduledir/mavrel-solver.so"
  "$moduledir/mavrel-workbook.so"
  share/doc/mavrel/THIRD-PARTY-NOTICES
  share/doc/mavrel/changelog.gz
  share/doc/mavrel/copyright
  share/man/man1/mavrel-calc.1.gz
)
if [ "$gui" = ON ]; then
  expected+=(
    bin/mavrel
    "$moduledir/mavrel-planning.so"
    share/applications/org.mavrel.Mavrel.desktop
    share/icons/hicolor/scalable/apps/org.mavrel.Mavrel.svg
    share/mavrel/help/mavrel.html
    share/mavrel/help/mvl.html
    share/lintian/overrides/mavrel
    share/man/man1/mavrel.1.gz
    share/metainfo/org.mavrel.Mavrel.metainfo.xml
    share/mime/packages/org.mavrel.Mavrel.xml
  )
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/org.mavrel.Mavrel.png")
  done
fi
diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) ||
  fail "installed files differ from the list (- expected, + installed)"

# Programs: run from the prefix, with the project's version.
help=$("$prefix/bin/mavrel-calc" --help 2>&1) || fail "the installed mavrel-calc does not run: $help"
if grep -q -- '--version' <<<"$help"; then
  calc=$("$prefix/bin/mavrel-calc" --version 2>&1) || fail "mavrel-calc --version failed: $calc"
  [[ "$calc" == *" $version" || "$calc" == "$version" ]] || fail "mavrel-calc --version does not print $version: $calc"
else
  echo "check_install: this mavrel-calc has no --version yet; it runs from the prefix (--help)"
fi
sample=$(dirname "$0")/../data/sample.mvp
optimised=$("$prefix/bin/mavrel-calc" optimise "$sample" 1 2>&1) || fail "the installed mavrel-calc cannot solve: $optimised"
"$prefix/bin/mavrel-calc" export "$sample" 1 --xlsx "$work/design.xlsx" >"$work/export.txt" 2>&1 ||
  fail "the installed mavrel-calc cannot write a workbook: $(cat "$work/export.txt")"
[[ "$(file "$work/design.xlsx")" == *'Excel 2007'* ]] || fail "the installed mavrel-calc wrote no workbook"
for page in "$prefix"/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | preconv -e UTF-8 | groff -man -ww -Tutf8 -z 2>&1) || fail "$page: groff failed"
  [ -z "$warnings" ] || fail "$page: $warnings"
  text=$(zcat "$page")
  [[ "$text" == *"MAVREL $version"* ]] || fail "$page does not name version $version"
done
[ "$gui" = ON ] || { echo "check_install: $prefix holds the headless files"; exit 0; }

[ "$(QT_QPA_PLATFORM=offscreen "$prefix/bin/mavrel" --version)" = "mavrel $version" ] ||
  fail "mavrel --version does not print $version"
# --version needs no display at all.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/mavrel" --version >/dev/null ||
  fail "mavrel --version needs a display"

desktop-file-validate "$prefix/share/applications/org.mavrel.Mavrel.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.mavrel.Mavrel.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$prefix/share/metainfo/org.mavrel.Mavrel.metainfo.xml"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/org.mavrel.Mavrel.metainfo.xml" ||
  fail "metainfo lacks the release $version"
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/org.mavrel.Mavrel.svg"
for size in 16 22 24 32 48 64 128 256; do
  kind=$(file "$prefix/share/icons/hicolor/${size}x${size}/apps/org.mavrel.Mavrel.png")
  [[ "$kind" == *"PNG image data, $size x $size,"* ]] || fail "icon ${size}x${size} is not a PNG of that size: $kind"
done

# The file types, as the desktop's trigger would build them.
xmllint --noout "$prefix/share/mime/packages/org.mavrel.Mavrel.xml"
complaints=$(XDG_DATA_DIRS=$prefix/share update-mime-database "$prefix/share/mime" 2>&1) || fail "update-mime-database failed: $complaints"
[ -z "$complaints" ] || fail "update-mime-database: $complaints"

if [ -n "$installed_test" ]; then
  MAVREL_PREFIX=$prefix XDG_DATA_DIRS=$prefix/share QT_QPA_PLATFORM=offscreen "$installed_test" --gtest_brief=1
fi
echo "check_install: $prefix holds every file; validators and the installed programs pass"
