#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the test run and the benchmarks:
#   pg-cluster.sh start DIR   initdb into DIR, start on a free port, listening on the Unix
#                             socket in DIR only; writes DIR/port and prints the port
#   pg-cluster.sh stop DIR    stops it and removes DIR
#   pg-cluster.sh down DIR    shuts the server down (as for maintenance), keeping DIR
#   pg-cluster.sh up DIR      starts it again on its port
# As root the server runs as the postgres system user, which owns DIR. Exits 3 when the server
# is not installed, so that a caller can skip the PostgreSQL leg.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
    echo "usage: $0 start|stop DIR" >&2
    exit 2
fi

bindir=
for v in 17 16 15; do
    if [ -x "/usr/lib/postgresql/$v/bin/initdb" ]; then
        bindir=/usr/lib/postgresql/$v/bin
        break
    fi
done
if [ -z "$bindir" ]; then
    echo "PostgreSQL server not installed" >&2
    exit 3
fi

run() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# A test cluster: nothing it holds must outlive a power failure, so it does not wait for the
# disk; many test databases at once need more connections than the default.
start_server() {
    run "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-p $1 -k $dir -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        start >/dev/null 2>&1
}

free_port() {
    python3 - <<'EOF'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
EOF
}

case "$cmd" in
start)
    rm -rf "$dir"
    if [ "$(id -u)" = 0 ]; then
        install -d -o postgres -g postgres -m 0700 "$dir"
    else
        install -d -m 0700 "$dir"
    fi
    run "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    for attempt in 1 2 3 4 5; do
        port=$(free_port)
        if start_server "$port"; then
            echo "$port" | run tee "$dir/port" >/dev/null
            echo "$port"
            exit 0
        fi
    done
    cat "$dir/server.log" >&2 || true
    exit 1
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        run "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
down)
    run "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
up)
    start_server "$(cat "$dir/port")"
    ;;
*)
    echo "usage: $0 start|stop|down|up DIR" >&2
    exit 2
    ;;
esac
