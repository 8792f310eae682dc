#!/usr/bin/env bash
# The real tanrok under an Xvfb of its own, with the sound the machine has (SDL's
# audio driver not chosen): a start that plays the music and ends by the close box
# prints at most one line on standard error, and that line says there is no sound
# device; the audio library's own lines never show. A machine with a sound card
# prints nothing.
set -euo pipefail
TANROK=$1
WORK=$(mktemp -d /tmp/tanrok-desktop-XXXXXX)
here=$(dirname "$0")
source "$here/desktop.sh"
trap 'stop_all; rm -rf "$WORK"' EXIT
unset SDL_AUDIODRIVER

start_xvfb 1024x768
# A new score file holds the music on: the start plays it, which opens the sound
# device, before the program reads its first event.
start_tanrok --scale 1 --random zero --data-dir "$WORK/data"
press 787 13
await_end || { echo "after the close box" >&2; exit 1; }
[[ $tanrok_status -eq 0 ]] || { echo "tanrok ended with $tanrok_status" >&2; cat "$WORK/tanrok.err" >&2; exit 1; }
[[ ! -s $WORK/tanrok.out ]] || { echo "tanrok printed on standard output:" >&2; cat "$WORK/tanrok.out" >&2; exit 1; }
lines=$(wc -l <"$WORK/tanrok.err")
if ((lines > 1)) || { ((lines == 1)) && ! grep -q '^tanrok: no sound device (.*); the game plays silently$' "$WORK/tanrok.err"; }; then
    echo "tanrok printed on standard error:" >&2
    cat "$WORK/tanrok.err" >&2
    exit 1
fi
echo "ok: $lines line(s) on standard error"
