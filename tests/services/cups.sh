#!/bin/bash
# Starts or stops the private cupsd of a test run. It listens only on a Unix socket in the run's folder
# ($2/cups/cups.sock, the CUPS_SERVER of the printing tests) and keeps its spool, cache, state and logs there,
# so it never meets the machine's own print system. Tests add socket:// queues of their own.
#
# cupsd refuses to hand its jobs to root, so under root filters and backends run as lp and the folder is lp's.
set -euo pipefail
action=$1
root=$2
dir=$root/cups
sock=$dir/cups.sock

stop_server() {
    if [ -f "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        # Only the cupsd this script started: the pid must still be a cupsd running our config.
        if [ -n "$pid" ] && grep -qs "$dir/cupsd.conf" "/proc/$pid/cmdline"; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 1 50); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -9 "$pid" 2>/dev/null || true
        fi
        rm -f "$dir/cupsd.pid"
    fi
}

# As root the jobs go to lp; a plain user's cupsd keeps them as that user.
if [ "$(id -u)" = 0 ]; then run_user=lp run_group=lp; else run_user=$(id -un) run_group=$(id -gn); fi

case $action in
start)
    stop_server
    rm -rf "$dir"
    mkdir -p "$root" "$dir"/{spool,spool/tmp,cache,state,state/certs,log,ppd,ssl}
    chmod 755 "$root"
    cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User $run_user
Group $run_group
SystemGroup root
FileDevice No
Sandboxing relaxed
EOF
    cat >"$dir/cupsd.conf" <<EOF
LogLevel warn
Listen $sock
Browsing No
WebInterface No
DefaultAuthType None
JobRetryLimit 0
ErrorPolicy abort-job
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
    if [ "$(id -u)" = 0 ]; then
        chown -R lp:lp "$dir"
        chown root:lp "$dir/cupsd.conf" "$dir/cups-files.conf"
        chmod 640 "$dir/cupsd.conf" "$dir/cups-files.conf"
    fi
    # Detached from the test's pipes, so that CTest does not wait on the daemon.
    setsid /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" \
        </dev/null >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"
    for _ in $(seq 1 100); do
        if [ -S "$sock" ] && CUPS_SERVER=$sock lpstat -r >/dev/null 2>&1; then
            exit 0
        fi
        if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then break; fi
        sleep 0.1
    done
    echo "cupsd did not start" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null >&2 || true
    stop_server
    exit 1
    ;;
stop)
    stop_server
    ;;
esac
