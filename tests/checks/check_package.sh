#!/usr/bin/env bash
# Checks a built Debian package without installing it: its control fields
# (name, version, section, maintainer, description, the run-time Depends next
# to those dpkg-shlibdeps found), that it holds the installed layout, that its
# programs are hardened and stripped, and that lintian finds nothing to say
# (an informational tag only where the package overrides it, saying why).
# Usage: check_package.sh PACKAGE.deb VERSION
set -euo pipefail
deb=$1 version=$2
fail() { echo "check_package: $*" >&2; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }

# Each field is read whole before it is looked at: a reader that stops early
# would kill dpkg-deb with SIGPIPE under pipefail.
package=$(field Package) pversion=$(field Version) arch=$(field Architecture) section=$(field Section)
maintainer=$(field Maintainer) description=$(field Description)
[ "$package" = mavrel ] || fail "Package is $package"
[ "$pversion" = "$version" ] || fail "Version is $pversion, not $version"
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "Architecture is $arch"
[ "$section" = science ] || fail "Section is $section"
[ -n "$maintainer" ] || fail "no Maintainer"
mapfile -t description_lines <<<"$description"
[[ "${description_lines[0]}" == *'feed ration of a dairy cow'* ]] || fail "Description lacks its summary: $description"
[[ "${description_lines[1]:-}" == ' MAVREL designs'* ]] || fail "Description's long text does not follow its summary"
depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for need in qt6-qpa-plugins qt6-translations-l10n fonts-ipafont-gothic libqt6widgets6 libqt6gui6 libqt6core6 libc6 \
  libstdc++6; do
  grep -qxF "$need" <<<"$names" || fail "Depends lacks $need: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/mavrel ./usr/bin/mavrel-calc ./usr/share/applications/org.mavrel.Mavrel.desktop \
  ./usr/share/metainfo/org.mavrel.Mavrel.metainfo.xml ./usr/share/mime/packages/org.mavrel.Mavrel.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.mavrel.Mavrel.svg \
  ./usr/share/icons/hicolor/48x48/apps/org.mavrel.Mavrel.png ./usr/share/mavrel/help/mavrel.html \
  ./usr/share/mavrel/help/mvl.html ./usr/share/man/man1/mavrel.1.gz ./usr/share/man/man1/mavrel-calc.1.gz \
  ./usr/share/doc/mavrel/copyright ./usr/share/doc/mavrel/changelog.gz; do
  grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
done
# Files belong to root and nothing lands outside /usr.
dpkg-deb -c "$deb" | awk '$2 != "root/root" {print; bad=1} END {exit bad}' || fail "files not owned by root"
grep -v '^\./usr\(/\|$\)' <<<"$contents" | grep -vx '\./' && fail "files outside /usr"
# Stripped and hardened programs: position-independent, RELRO bound at start,
# stack protector and fortified calls, no compiler versions in .comment; the
# modules they load on first use likewise, bar what only an executable has.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
modules=()
for module in mavrel-solver.so mavrel-workbook.so mavrel-planning.so; do
  found=$(find "$tmp/usr/lib" -name "$module" -type f)
  [ -n "$found" ] || fail "the package lacks the module $module"
  modules+=("$found")
done
for binary in "$tmp/usr/bin/mavrel" "$tmp/usr/bin/mavrel-calc" "${modules[@]}"; do
  prog=${binary#"$tmp"/}
  kind=$(file "$binary")
  [[ "$kind" == *', stripped'* ]] || fail "$prog is not stripped: $kind"
  headers=$(readelf -lW "$binary") dynamic=$(readelf -dW "$binary") sections=$(readelf -SW "$binary")
  symbols=$(readelf --dyn-syms -W "$binary")
  [[ "$headers" == *GNU_RELRO* ]] || fail "$prog has no RELRO segment"
  [[ "$dynamic" == *BIND_NOW* || "$dynamic" == *'Flags: NOW'* ]] || fail "$prog is not bound at start (-z now)"
  [[ "$symbols" == *__stack_chk_fail* ]] || fail "$prog has no stack protector"
  if [[ "$prog" == usr/bin/* ]]; then
    [[ "$kind" == *'pie executable'* ]] || fail "$prog is not position-independent: $kind"
    [[ "$symbols" == *_chk@* ]] || fail "$prog calls no fortified function"
  fi
  [[ "$sections" != *' .comment '* ]] || fail "$prog keeps its .comment section"
done

# lintian, as Debian's archive would run it.
report=$(lintian --allow-root --fail-on error,warning,info --display-info "$deb" 2>&1) || fail "lintian: $report"
echo "check_package: $deb is mavrel $version with its files and Depends: $depends"
