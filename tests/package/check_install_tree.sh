#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: every file the desktop needs is
# there, nothing else is, each icon has the size its folder names, the menu
# entry and the AppStream metadata pass their validators, the man page
# formats without warnings, and the installed program answers --version.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$prefix.found"
sort "$here/expected_files.txt" >"$prefix.expected"
if ! diff -u "$prefix.expected" "$prefix.found"; then
  echo "install tree differs from the expected files"; rm -f "$prefix".*; exit 1
fi
rm -f "$prefix".*

for icon in "$prefix"/share/icons/hicolor/*/apps/zelko.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  actual=$(file -b "$icon" | sed -E 's/.*, ([0-9]+) x ([0-9]+),.*/\1x\2/')
  [[ "$actual" == "$size" ]] || { echo "$icon is $actual"; exit 1; }
done

desktop-file-validate "$prefix/share/applications/zelko.desktop"
grep -qx 'Exec=zelko --dir= %u' "$prefix/share/applications/zelko.desktop"
grep -qx 'MimeType=x-scheme-handler/irc;x-scheme-handler/ircs;' \
  "$prefix/share/applications/zelko.desktop"
appstreamcli validate --no-net --pedantic "$prefix"/share/metainfo/*.metainfo.xml >/dev/null || {
  appstreamcli validate --no-net --pedantic "$prefix"/share/metainfo/*.metainfo.xml; exit 1; }

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/zelko.1.gz" 2>&1 >/dev/null)
[[ -z "$warnings" ]] || { echo "man page: $warnings"; exit 1; }

version=$("$prefix/bin/zelko" --version)
[[ "$version" == "Zelko Client for Windows Version "* ]] || { echo "--version: $version"; exit 1; }
echo "install tree complete and valid"
