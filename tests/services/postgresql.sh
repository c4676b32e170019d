#!/bin/bash
# Starts or stops the private PostgreSQL cluster of a test run: a Unix socket in the run's folder,
# trust login for the postgres role, nothing on the network. A test that restarts a server starts one of
# its own this way (the run's server serves every test beside it): "down" stops it and keeps its cluster,
# "up" starts that cluster again, "restart" does both, each waiting until it is done.
set -euo pipefail
action=$1
root=$2
dir=$root/pg
bin=/usr/lib/postgresql/15/bin
as_owner() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case $action in
start)
    if [ -f "$dir/data/postmaster.pid" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true; fi
    rm -rf "$dir"
    mkdir -p "$dir"
    chmod 755 "$root"
    [ "$(id -u)" = 0 ] && chown postgres:postgres "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
    "$0" up "$root"
    ;;
up)
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -c listen_addresses='' -p 5439 -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=200" start >/dev/null
    ;;
down)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    ;;
restart)
    "$0" down "$root"
    "$0" up "$root"
    ;;
stop)
    if [ -d "$dir/data" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop || true; fi
    ;;
esac
