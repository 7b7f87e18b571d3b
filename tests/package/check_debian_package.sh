#!/usr/bin/env bash
# The Debian package of this build: named zelko_VERSION_amd64.deb, holding
# exactly the install tree under /usr, depending on the toolkit's libraries
# as dpkg-shlibdeps found them, with a stripped program, and no lintian error.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$out/zelko_${version}_amd64.deb"
[[ -f "$deb" ]] || { echo "no $deb:"; ls "$out"; exit 1; }

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort >"$out/found"
sort "$here/expected_files.txt" >"$out/expected"
diff -u "$out/expected" "$out/found"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ ", $depends," == *", $library ("* ]] || { echo "Depends lacks $library: $depends"; exit 1; }
done
[[ "$(dpkg-deb -f "$deb" Package)" == zelko && "$(dpkg-deb -f "$deb" Architecture)" == amd64 ]]

dpkg-deb -x "$deb" "$out/root"
file -b "$out/root/usr/bin/zelko" | grep -q ', stripped' || { echo "program not stripped"; exit 1; }

lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || { echo "lintian found errors"; exit 1; }
echo "package $deb: $(dpkg-deb -f "$deb" Depends)"
