#!/usr/bin/env bash
# The Debian package as cpack builds it from a build tree: a man page for every program, the
# copyright file, the test signature under share/sift, nothing in /usr outside bin/, share/ and
# lib/, and the maintainer scripts that make /var/lib/sift for the duplicate index.
# Usage: debian_package.sh BUILD_DIR [CPACK]
set -euo pipefail
build=$(realpath "${1:?usage: debian_package.sh BUILD_DIR [CPACK]}")
cpack=${2:-cpack}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.out" 2>&1 ||
  { cat "$scratch/cpack.out" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/files"

programs=$(grep '^/usr/bin/.' "$scratch/files" | sed 's|^/usr/bin/||' | LC_ALL=C sort)
[[ -n $programs ]] || fail "no programs in the package"
for p in $programs; do
  grep -qx "/usr/share/man/man1/$p.1.gz" "$scratch/files" || fail "no man page for $p"
done
for file in /usr/share/doc/sift/copyright /usr/share/sift/sift-test.ndb \
  /usr/share/sift/board/SIFT000.CFG /usr/bin/dos-zdcs; do
  grep -qx "$file" "$scratch/files" || fail "$file is not in the package"
done
# Everything below /usr lies in bin/, share/ or lib/; nothing lies outside /usr.
if grep -v -x -E '/|/usr/|/usr/(bin|share|lib)/.*' "$scratch/files"; then
  fail "files outside /usr/bin, /usr/share and /usr/lib"
fi

info=$(dpkg-deb -I "$deb")
grep -q 'postinst' <<<"$info" || fail "no postinst"
grep -q 'postrm' <<<"$info" || fail "no postrm"
grep -q '^ Depends:.*adduser' <<<"$info" || fail "the postinst's addgroup is not a dependency"
grep -q '^ Depends:.*libpq5' <<<"$info" || fail "dos-zdcs's libpq is not a dependency"
dpkg-deb -e "$deb" "$scratch/control"
for script in postinst postrm; do
  [[ -x $scratch/control/$script ]] || fail "$script is not executable"
  sh -n "$scratch/control/$script" || fail "$script is not a valid shell script"
done
grep -q 'addgroup --system bbs' "$scratch/control/postinst" || fail "postinst makes no group bbs"
grep -q 'chmod 2775 "$dir"' "$scratch/control/postinst" || fail "postinst: /var/lib/sift not 2775"
grep -q '^dir=/var/lib/sift$' "$scratch/control/postinst" || fail "postinst: not /var/lib/sift"
echo "$(basename "$deb"): $(wc -l <"$scratch/files") entries, $(wc -w <<<"$programs") programs with man pages, copyright, postinst"
