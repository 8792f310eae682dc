#!/usr/bin/env bash
# tanrok-script and tanrok-board on input that is no script or board: a folder,
# /dev/zero, a wait beyond the longest, and an endless stream of steps. Each ends
# with its documented status and one line on standard error, except the endless
# stream, which runs step by step in memory that stays flat until the test ends it.
set -euo pipefail
SCRIPT=$1
BOARD=$2
WORK=$(mktemp -d /tmp/tanrok-tools-XXXXXX)
stream_pid=""
cleanup() {
    if [[ -n $stream_pid ]]; then kill "$stream_pid" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# expect NAME STATUS TEXT COMMAND...: COMMAND ends with STATUS and one line on
# standard error that holds TEXT. Input comes from the caller's redirection.
expect() {
    local name=$1 want=$2 text=$3
    shift 3
    local status=0
    timeout 60 "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
    local lines
    lines=$(wc -l <"$WORK/err")
    if [[ $status -ne $want || $lines -ne 1 ]] || ! grep -qF -- "$text" "$WORK/err"; then
        echo "$name: status $status (want $want), $lines lines on standard error:" >&2
        head -c 2000 "$WORK/err" >&2
        exit 1
    fi
    echo "ok: $name: $(cat "$WORK/err")"
}

mkdir -p "$WORK/folder" "$WORK/data"
printf 'wait 1000\n# the clock has ticked once\nwait 10000001\nstate\n' >"$WORK/long-wait"

expect "tanrok-script on a folder" 2 "is a folder" "$SCRIPT" --data-dir "$WORK/data" "$WORK/folder"
expect "tanrok-script on /dev/zero" 2 "longer than 65536 bytes" "$SCRIPT" --data-dir "$WORK/data" - </dev/zero
expect "tanrok-script reading a folder as standard input" 2 "cannot read the script -" \
    "$SCRIPT" --data-dir "$WORK/data" - <"$WORK/folder"
expect "a wait beyond the longest" 3 "script line 3: wait" "$SCRIPT" --data-dir "$WORK/data" "$WORK/long-wait"
expect "tanrok-board connect on /dev/zero" 2 "line 1: longer than 4096 bytes" "$BOARD" connect </dev/zero
expect "tanrok-board hint on a folder" 2 "cannot read standard input" "$BOARD" hint <"$WORK/folder"
expect "tanrok-board on an endless board" 2 "longer than 1048576 bytes" "$BOARD" moves < <(yes '. . . .')

# An endless stream of one-millisecond waits: taken one line at a time, so the
# program's resident memory is the same after a few seconds as after the first.
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
"$SCRIPT" --data-dir "$WORK/data" - < <(yes 'wait 1') >/dev/null 2>"$WORK/stream.err" &
stream_pid=$!
sleep 1
kill -0 "$stream_pid" 2>/dev/null || { echo "the stream of waits ended early:" >&2; cat "$WORK/stream.err" >&2; exit 1; }
first=$(rss "$stream_pid")
sleep 3
kill -0 "$stream_pid" 2>/dev/null || { echo "the stream of waits ended early:" >&2; cat "$WORK/stream.err" >&2; exit 1; }
second=$(rss "$stream_pid")
kill "$stream_pid"
wait "$stream_pid" 2>/dev/null || true
stream_pid=""
growth=$((second - first))
echo "resident memory after 1 s: $first kB, after 4 s: $second kB"
((growth < 2048)) || { echo "the memory grew by $growth kB while steps were taken" >&2; exit 1; }
echo "ok: an endless stream of steps runs in flat memory"
