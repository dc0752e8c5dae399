# Sourced by the scripts that make a sample board: pcboard_sys GRAPHICS NAME NODE CONFERENCE
# writes one PCBOARD.SYS record (144 bytes) to standard output, as the board leaves it for a
# door. Offsets: 6 alarm, 11 graphics (Y/N), 84 name (25), 111 node (one byte), 142 conference
# (16-bit little-endian).
pcboard_sys() {
  local graphics=$1 name=$2 node=$3 conference=$4
  printf '%-6s' ' '
  printf '%-5s' '-1'
  printf '%s' "$graphics"
  printf '%-72s' ' '
  printf '%-25.25s' "$name"
  printf '%-2s' ' '
  printf "\\$(printf '%03o' "$node")"
  printf '%-30s' ' '
  printf "\\$(printf '%03o' $((conference % 256)))\\$(printf '%03o' $((conference / 256)))"
}
