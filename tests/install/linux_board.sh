#!/usr/bin/env bash
# A Linux board that runs a command per upload and judges its exit status: the wrapper printed
# in docs/linux-boards.md, taken from the page as it stands, run against an installed tree for a
# pass (0), a refusal (1) and an upload held for the sysop (2), with what the board sees after
# each: the upload in place or in the fail directory, the description's last line, PCBFail.Txt.
# Fails when the page's wrapper no longer works as the page says.
# Usage: linux_board.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: linux_board.sh BUILD_DIR}")
source_dir=$(dirname "$(realpath "$0")")/../..
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
bbs=$scratch/bbs
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# The board's home as README sets it up: the programs, the sample configuration and templates.
mkdir -p "$bbs/SIFT/BIN" "$bbs/INCOMING"
cp "$prefix"/bin/* "$prefix/share/sift/sift-test.ndb" "$bbs/SIFT/BIN/"
cp -r "$prefix/share/sift/board/." "$bbs/SIFT/"
mkdir -p "$bbs/SIFT/FAIL" "$bbs/SIFT/MSGS"

# The wrapper exactly as the page prints it, with the board's directory moved to this scratch one.
awk '/^## A wrapper/ { on = 1; next } on && /^## / { exit } on && /^    / { print substr($0, 5) }' \
  "$source_dir/docs/linux-boards.md" | sed "s|/srv/bbs|$bbs|g" >"$scratch/upload-test"
grep -q 'exec sift' "$scratch/upload-test" || fail "no wrapper found in docs/linux-boards.md"
chmod +x "$scratch/upload-test"

export PATH="$prefix/bin:$PATH" DOSCONSOLE=raw SIFT_DUPINDEX=$scratch/DUPINDEX.DB
export SIFT_CLAMD_CONFIG=$scratch/no-clamd.conf
# This machine has no downloaded virus database: the scan runs with the test signature alone.
export SIFT_SCAN_TEST_SIGNATURE_ONLY=yes
unset SIFTER PCBDOOR SIFT_TOOL_REPORT SIFT_EXIT_STATUS

(cd "$scratch" && printf 'A tool.\r\n' >TOOL.DOC && zip -q "$bbs/INCOMING/GOOD.ZIP" TOOL.DOC)
(cd "$scratch" && printf '%s%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$' \
  'EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*' >EICAR.COM && zip -q "$bbs/INCOMING/VIRUS.ZIP" EICAR.COM)
(cd "$scratch" && printf 'Another tool.\r\n' >OTHER.DOC && zip -q "$bbs/INCOMING/HELD.ZIP" OTHER.DOC)
cp "$bbs/INCOMING/VIRUS.ZIP" "$scratch/VIRUS.ZIP.orig"
cp "$bbs/INCOMING/HELD.ZIP" "$scratch/HELD.ZIP.orig"

# run NODE FILE: the board's call; prints the exit status.
run() {
  local code=0
  "$scratch/upload-test" "$1" "JOHN CALLER" "$bbs/INCOMING/$2" >"$scratch/$2.out" 2>&1 || code=$?
  echo "$code"
}
last_desc_line() { tr -d '\r' <"$bbs/NODE$1/PCB/UPDESC.$1" | tail -1; }

code=$(run 1 GOOD.ZIP)
[[ $code == 0 ]] || { cat "$scratch/GOOD.ZIP.out" >&2; fail "a good upload: exit $code, not 0"; }
[[ -f $bbs/INCOMING/GOOD.ZIP && ! -e $bbs/NODE1/PCB/PCBFail.Txt ]] ||
  fail "a good upload is not left in place without PCBFail.Txt"

code=$(run 2 VIRUS.ZIP)
[[ $code == 1 ]] || { cat "$scratch/VIRUS.ZIP.out" >&2; fail "an infected upload: exit $code, not 1"; }
[[ ! -e $bbs/INCOMING/VIRUS.ZIP ]] || fail "the infected upload was left in place"
cmp -s "$scratch/VIRUS.ZIP.orig" "$bbs/SIFT/FAIL/VIRUS.ZIP" ||
  fail "the infected upload is not in the fail directory byte for byte"
[[ $(last_desc_line 2) == *"| Sifter > "* ]] || fail "refusal not in UPDESC.2: $(last_desc_line 2)"
grep -q "There is a problem with VIRUS.ZIP" "$bbs/NODE2/PCB/PCBFail.Txt" ||
  fail "PCBFail.Txt does not name the refused upload"

# Held: the configured scanner is missing, a fault of the board's, not of the caller's upload.
sed -i 's/^scanpath=.*/scanpath=C:\\SIFT\\BIN\\NOSCAN\r/' "$bbs/SIFT/SIFT000.CFG"
code=$(run 3 HELD.ZIP)
[[ $code == 2 ]] || { cat "$scratch/HELD.ZIP.out" >&2; fail "a held upload: exit $code, not 2"; }
held=$bbs/INCOMING/HELD.ZIP
[[ -f $held ]] || held=$bbs/SIFT/FAIL/HELD.ZIP
cmp -s "$scratch/HELD.ZIP.orig" "$held" || fail "the held upload is not kept byte for byte"
echo "the page's wrapper: pass 0, refusal 1, held 2"
