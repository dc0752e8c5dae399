# Sourced by the duplicate-checker benches: make_zip NAME COUNT writes $work/NAME, a ZIP of COUNT
# members of 1-6 KB of random bytes (unlike any other), made in a scratch folder below $work.
make_zip() {
  local dir=$work/src-$1 i
  mkdir -p "$dir"
  for ((i = 0; i < $2; i++)); do head -c $((1000 + RANDOM % 5000)) /dev/urandom >"$dir/F$(printf %03d $i).BIN"; done
  (cd "$dir" && zip -q "$work/$1" ./*.BIN)
  rm -rf "$dir"
}
