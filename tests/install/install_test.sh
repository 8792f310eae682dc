#!/usr/bin/env bash
# `cmake --install` into a scratch root: the program, its desktop entry, its
# AppStream description, its icon at every size of the hicolor theme and its
# manual page land where a desktop, a software centre and man find them, and the
# tree passes AppStream's own check of an installed tree.
set -euo pipefail
BUILD=$1
SOURCE=$2
root=$(mktemp -d /tmp/tanrok-install-XXXXXX)
trap 'rm -rf "$root"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$root/usr" >/dev/null
share=$root/usr/share
id=io.github.tanrok.Tanrok

[[ -x $root/usr/bin/tanrok ]] || fail "no bin/tanrok"
entry=$share/applications/$id.desktop
[[ -f $entry ]] || fail "no applications/$id.desktop"
grep -qx 'Exec=tanrok' "$entry" || fail "the desktop entry does not start tanrok"
[[ -f $share/metainfo/$id.metainfo.xml ]] || fail "no metainfo/$id.metainfo.xml"

icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$icon.png
    [[ -f $png ]] || fail "no icon $icon at ${size}x${size}"
    [[ $(identify -format '%wx%h' "$png") == "${size}x${size}" ]] || fail "$png is not ${size}x${size}"
    cmp -s "$png" "$SOURCE/res/icons/${size}x${size}/tanrok.png" || fail "$png is not the committed icon"
done

page=$share/man/man6/tanrok.6
[[ -f $page ]] || fail "no man6/tanrok.6"
MANPATH=$share/man MANWIDTH=80 man -E UTF-8 6 tanrok 2>&1 | grep -q '^NAME' || fail "man 6 tanrok shows no page"

# The metainfo's launchable names the installed desktop entry, its id matches the
# file's name, and nothing is missing that a software centre looks for.
appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree found problems"
