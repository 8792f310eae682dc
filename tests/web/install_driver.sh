#!/usr/bin/env bash
# Installs the web tests' driver (puppeteer-core, no browser) from the committed
# lockfile into a folder of the build, again only when the lockfile changed.
# Usage: install_driver.sh SOURCE_DIR DRIVER_DIR
set -euo pipefail
source_dir=$1
driver=$2
mkdir -p "$driver"
if [[ -d $driver/node_modules/puppeteer-core ]] && cmp -s "$source_dir/package-lock.json" "$driver/package-lock.json"; then
    echo "the driver is installed from this lockfile"
    exit 0
fi
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$driver/"
# puppeteer-core downloads nothing; the tests use Debian's Chromium.
(cd "$driver" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
test -d "$driver/node_modules/puppeteer-core"
