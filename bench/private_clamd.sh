# Sourced by the benches: start_private_clamd WORK DB starts a clamd of the bench's own with the
# suite's settings (those dos-scan requires of a daemon) on database directory DB, its socket,
# log and configuration in WORK; sets clamd_pid and returns once the daemon answers a ping.
start_private_clamd() {
  local work=$1 db=$2
  cat >"$work/clamd.conf" <<CONF
LocalSocket $work/clamd.sock
DatabaseDirectory $db
TemporaryDirectory $work
LogFile $work/clamd.log
AlertExceedsMax yes
DisableCache yes
MaxScanSize 400M
MaxFileSize 401M
Foreground yes
CONF
  clamd --config-file="$work/clamd.conf" >/dev/null 2>&1 &
  clamd_pid=$!
  until clamdscan --config-file="$work/clamd.conf" --ping 1 >/dev/null 2>&1; do
    kill -0 "$clamd_pid" 2>/dev/null || { echo "clamd ended:" >&2; cat "$work/clamd.log" >&2; exit 1; }
    sleep 0.5
  done
}
