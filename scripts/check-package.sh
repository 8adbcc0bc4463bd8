#!/usr/bin/env bash
# Builds the Debian package from a Release build (build-release/, without the tests) and
# checks it as a distribution would: the files it holds, a stripped binary with its debug
# info in the -dbgsym package, the SDL2 dependency, lintian, the desktop entry, the AppStream
# metainfo, the man page and the scalable icon. Installs the tools it needs first.
# Called by scripts/test.sh; prints "package: ok" at the end, or the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mukha_install_deps "${MUKHA_PACKAGE_CHECK_PACKAGES[@]}"

cmake --preset release >/dev/null
cmake --build --preset release --target package

fail() {
  echo "package: $*" >&2
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
arch=$(dpkg --print-architecture)
deb=build-release/mukha_${version}_${arch}.deb
ddeb=build-release/mukha-dbgsym_${version}_${arch}.ddeb
[ -f "$deb" ] || fail "$deb was not made"
[ -f "$ddeb" ] || fail "$ddeb (the debug info) was not made"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

# The files a desktop needs, where it looks for them.
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in ./usr/games/mukha \
  ./usr/share/applications/mukha.desktop \
  ./usr/share/metainfo/io.github.mukha.mukha.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/mukha.svg \
  ./usr/share/icons/hicolor/16x16/apps/mukha.png \
  ./usr/share/icons/hicolor/256x256/apps/mukha.png \
  ./usr/share/man/man6/mukha.6.gz \
  ./usr/share/doc/mukha/copyright \
  ./usr/share/doc/mukha/changelog.gz; do
  grep -qxF "$path" <<<"$contents" || fail "$deb lacks $path"
done

# Stripped, with the debug info split off into the -dbgsym package under its build id.
binary=$unpacked/usr/games/mukha
file "$binary" | grep -q ', stripped' || fail "usr/games/mukha is not stripped"
readelf -S "$binary" | grep -q '\.debug_info' && fail "usr/games/mukha still has debug info"
build_id=$(readelf -n "$binary" | sed -n 's/.*Build ID: //p')
[ -n "$build_id" ] || fail "usr/games/mukha has no build id"
dpkg-deb --contents "$ddeb" |
  grep -qF "usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" ||
  fail "$ddeb holds no debug info for build id $build_id"

# The dependencies come from dpkg-shlibdeps, the SDL2 library among them.
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libsdl2-2\.0-0' <<<"$depends" || fail "Depends lacks the SDL2 library: $depends"

# lintian: no errors (warnings and notes are shown).
lintian_status=0
lintian_report=$(lintian --fail-on error --display-info "$deb" 2>&1) || lintian_status=$?
grep -v '^running with root privileges' <<<"$lintian_report" || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors in $deb"

desktop=$unpacked/usr/share/applications/mukha.desktop
metainfo=$unpacked/usr/share/metainfo/io.github.mukha.mukha.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects mukha.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
# The metainfo together with the desktop entry it launches, as a software centre reads them.
appstreamcli validate-tree --no-net "$unpacked" || fail "appstreamcli rejects the installed tree"

# The desktop entry and the metainfo show the same name.
desktop_name=$(sed -n 's/^Name=//p' "$desktop")
metainfo_name=$(xmllint --xpath 'string(/component/name)' "$metainfo")
[ "$desktop_name" = "$metainfo_name" ] ||
  fail "the desktop entry's Name '$desktop_name' differs from the metainfo's '$metainfo_name'"

# The desktop entry starts the packaged binary.
exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$unpacked/usr/games/$(basename "$exec_command")" ] ||
  fail "the desktop entry's Exec '$exec_command' is not the packaged usr/games/mukha"

# The man page formats without a warning.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l \
  "$unpacked/usr/share/man/man6/mukha.6.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man page warnings: $man_warnings"

xmllint --noout "$unpacked/usr/share/icons/hicolor/scalable/apps/mukha.svg" ||
  fail "the scalable icon is not well-formed"

echo "package: ok ($deb)"
