#!/usr/bin/env bash
# Builds the Debian package from a Release build (build-release/, without the tests) and
# checks it as a distribution would: the files it holds, a stripped binary with its debug
# info in the -dbgsym package, the SDL2 dependency, lintian, the desktop entry, the AppStream
# metainfo, the man page and the scalable icon. Installs the tools it needs first.
# Called by scripts/test.sh; runs every check, names each that fails, and ends with the line
# "package: N passed, M failed" (exit status 1 if any failed).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mukha_install_deps "${MUKHA_PACKAGE_CHECK_PACKAGES[@]}"

cmake --preset release >/dev/null
cmake --build --preset release --target package

passed=0
failed=0
# expect WHAT COMMAND...: runs COMMAND as one check of WHAT, counting it passed or failed.
expect() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "package: FAILED: $what" >&2
  fi
}
stop() {
  echo "package: $*" >&2
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
arch=$(dpkg --print-architecture)
deb=build-release/mukha_${version}_${arch}.deb
ddeb=build-release/mukha-dbgsym_${version}_${arch}.ddeb
[ -f "$deb" ] || stop "$deb was not made"
[ -f "$ddeb" ] || stop "$ddeb (the debug info) was not made"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
binary=$unpacked/usr/games/mukha
desktop=$unpacked/usr/share/applications/mukha.desktop
metainfo=$unpacked/usr/share/metainfo/io.github.mukha.mukha.metainfo.xml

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
  expect "$deb holds $path" grep -qxF "$path" <<<"$contents"
done

# Stripped, with the debug info split off into the -dbgsym package under its build id.
stripped() { file "$binary" | grep -q ', stripped' && ! readelf -S "$binary" | grep -q debug_info; }
debug_info_split_off() {
  local id
  id=$(readelf -n "$binary" | sed -n 's/.*Build ID: //p')
  [ -n "$id" ] && dpkg-deb --contents "$ddeb" | grep -qF "usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
}
expect "usr/games/mukha is stripped" stripped
expect "$ddeb holds the debug info of usr/games/mukha under its build id" debug_info_split_off

# The dependencies come from dpkg-shlibdeps, the SDL2 library among them.
depends=$(dpkg-deb --field "$deb" Depends)
expect "Depends names the SDL2 library ($depends)" grep -q 'libsdl2-2\.0-0' <<<"$depends"

# lintian: no errors (warnings and notes are shown).
lintian_clean() {
  local status=0 report
  report=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
  grep -v '^running with root privileges' <<<"$report" || true
  return "$status"
}
expect "lintian finds no errors" lintian_clean

expect "desktop-file-validate accepts mukha.desktop" desktop-file-validate "$desktop"
expect "appstreamcli accepts the metainfo" appstreamcli validate --no-net "$metainfo"
# The metainfo together with the desktop entry it launches, as a software centre reads them.
expect "appstreamcli accepts the installed tree" appstreamcli validate-tree --no-net "$unpacked"

# The desktop entry and the metainfo show the same name.
desktop_name=$(sed -n 's/^Name=//p' "$desktop")
metainfo_name=$(xmllint --xpath 'string(/component/name)' "$metainfo")
expect "the desktop entry's Name '$desktop_name' is the metainfo's '$metainfo_name'" \
  test "$desktop_name" = "$metainfo_name"

# The desktop entry starts the packaged binary.
exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
expect "the desktop entry's Exec '$exec_command' is the packaged usr/games/mukha" \
  test -x "$unpacked/usr/games/$(basename "$exec_command")"

# The man page formats without a warning.
man_clean() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l \
    "$unpacked/usr/share/man/man6/mukha.6.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || echo "$warnings" >&2
  [ -z "$warnings" ]
}
expect "man --warnings is clean on the man page" man_clean

expect "the scalable icon is well-formed XML" \
  xmllint --noout "$unpacked/usr/share/icons/hicolor/scalable/apps/mukha.svg"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
