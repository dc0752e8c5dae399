#!/usr/bin/env bash
# A private PostgreSQL server for the duplicate checker's tests (a ctest fixture):
#
#   postgresql_server.sh start STATE_DIR   makes a cluster in a new temporary directory, starts it
#                                          listening on a unix socket in that directory only (no
#                                          TCP), and writes STATE_DIR/server with the lines
#                                          host=SOCKET_DIR port=PORT user=SUPERUSER for the tests
#   postgresql_server.sh stop STATE_DIR    stops it and removes its directory and STATE_DIR/server
#
# The server binaries are Debian's (/usr/lib/postgresql/<version>/bin, the newest), never another
# pg_ctl on PATH. PostgreSQL refuses to run as root, so under root the cluster belongs to an
# unprivileged user (SIFT_TEST_PG_USER, default nobody). Local logins are trusted, except for
# roles in the group sift_password_login, which must give their password (to test logins with
# one). Without the binaries, start fails: the tests that need the server must not pass unseen.
# For the tests the server does not wait for the disk (fsync off); SIFT_TEST_PG_DURABLE=yes keeps
# PostgreSQL's own settings, for a bench that compares it with a real board's server.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
}
[ $# = 2 ] || usage
action=$1
state=$2
server_file=$state/server
cluster_file=$state/cluster  # the temporary directory, the binaries' directory, the owner

as_owner() {  # as_owner OWNER COMMAND...: runs a command as the cluster's owner
  local owner=$1
  shift
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid="$owner" --regid="$(id -g "$owner")" --clear-groups --reset-env -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$cluster_file" ] || return 0
  local dir bin owner
  { read -r dir; read -r bin; read -r owner; } <"$cluster_file"
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$owner" "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 ||
      as_owner "$owner" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  rm -f "$cluster_file" "$server_file"
}

case "$action" in
  stop)
    stop_cluster
    exit 0
    ;;
  start) ;;
  *) usage ;;
esac

mkdir -p "$state"
stop_cluster  # a cluster that a killed run left behind

bin=""
for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V); do
  [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] && [ -x "$dir/postgres" ] && [ -x "$dir/psql" ] &&
    bin=$dir
done
if [ -z "$bin" ]; then
  echo "postgresql_server.sh: no PostgreSQL server under /usr/lib/postgresql/<version>/bin;" \
    "install the Debian package postgresql (scripts/install-deps.sh)" >&2
  exit 1
fi

owner=$(id -un)
if [ "$(id -u)" = 0 ]; then
  owner=${SIFT_TEST_PG_USER:-nobody}
fi
# The owner must reach its directory: a private TMPDIR (mode 700, root's) will not do.
parent=${TMPDIR:-/tmp}
as_owner "$owner" test -d "$parent/." || parent=/tmp
dir=$(mktemp -d "$parent/sift-pg.XXXXXX")
printf '%s\n%s\n%s\n' "$dir" "$bin" "$owner" >"$cluster_file"
chown "$owner" "$dir"
chmod 755 "$dir"  # the tests (root or this user) reach the socket in it
cd "$dir"         # the owner must be able to read its working directory

superuser=sifttest
# A free port is not needed with a private socket directory, but a varying one keeps two
# clusters' shared-memory keys apart.
port=$((20000 + RANDOM % 40000))
if ! as_owner "$owner" "$bin/initdb" -D "$dir/data" -U "$superuser" --auth=trust -E UTF8 \
  --locale=C --no-sync >"$dir/initdb.log" 2>&1; then
  cat "$dir/initdb.log" >&2
  stop_cluster
  exit 1
fi
cat >"$dir/data/pg_hba.conf" <<'EOF'
local all +sift_password_login scram-sha-256
local all all trust
EOF
cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$dir'
port = $port
max_connections = 200
EOF
if [ "${SIFT_TEST_PG_DURABLE:-}" != yes ]; then
  printf 'fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n' >>"$dir/data/postgresql.conf"
fi
if ! as_owner "$owner" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
  >/dev/null 2>&1; then
  cat "$dir/server.log" >&2
  stop_cluster
  exit 1
fi
"$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U "$superuser" -d postgres \
  -c "CREATE ROLE sift_password_login NOLOGIN"
printf 'host=%s\nport=%s\nuser=%s\n' "$dir" "$port" "$superuser" >"$server_file"
echo "PostgreSQL $("$bin/postgres" --version | awk '{ print $3 }') at $dir, port $port, run by $owner"
