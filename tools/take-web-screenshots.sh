#!/usr/bin/env bash
# Plays the page ('make web') in headless Chromium as a player would, with real
# presses and taps, and saves the README's pictures of it in docs/screenshots/: a
# half-cleared board on a desktop-sized window (1366 × 768, scaled sharp between
# whole factors) and on a phone held sideways (844 × 390 CSS pixels at 3 device
# pixels each). Usage: tools/take-web-screenshots.sh [SITE] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(realpath "${1:-build-web}")
build=$(realpath "${2:-build}")
driver=$build/tests/web/driver
bash tests/web/install_driver.sh tests/web "$driver" >/dev/null
random=$(/usr/bin/python3 -c 'import random; r = random.Random(3); print("list:" + ",".join(str(r.getrandbits(32)) for _ in range(320)))')
TANROK_WEB_DRIVER=$driver SITE=$site RANDOM_SOURCE=$random SOLVE=$build/tools/tanrok-solve/tanrok-solve \
node --input-type=module <<'JS'
import { Server, launch, Game, solution } from './tests/web/support.mjs';
const random = process.env.RANDOM_SOURCE;
const clicks = solution(process.env.SOLVE, 'normal', random);
const server = new Server(process.env.SITE, 8929);
await server.start();
try {
  for (const [name, options, tap] of [
    ['web-desktop', { viewport: { width: 1366, height: 768 } }, false],
    ['web-phone', { viewport: { width: 844, height: 390 }, touch: true, scale: 3 }, true],
  ]) {
    const browser = await launch(options);
    try {
      const game = await Game.open(browser, `${server.origin}/?random=${encodeURIComponent(random)}`);
      for (const [x, y] of clicks.slice(0, 61)) await (tap ? game.tap(x, y) : game.click(x, y));
      await game.page.screenshot({ path: `docs/screenshots/${name}.png` });
    } finally {
      await browser.done();
    }
  }
} finally {
  await server.stop();
}
JS
echo "docs/screenshots/web-desktop.png docs/screenshots/web-phone.png"
