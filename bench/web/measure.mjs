// The page's own figures in headless Chromium, as JSON on standard output: the
// first frame after the page's load event (music off, as the desktop's start-up is
// measured, since the game's own pause before the music is part of its first
// paint), and presses from the pointer's event to the canvas's present. Run by
// budgets.py, which sets TANROK_WEB_DRIVER and prints the budgets.
//   node bench/web/measure.mjs SITE [--loads N] [--presses N] [--port P]
import { Server, launch, Game, sleep } from '../../tests/web/support.mjs';

const args = process.argv.slice(2);
const site = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const loads = option('--loads', 11);
const presses = option('--presses', 30);
const port = option('--port', 8921);

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const server = new Server(site, port);
await server.start();
const browser = await launch({ viewport: { width: 800, height: 600 } });
try {
  const game = await Game.open(browser, `${server.origin}/?random=count`);
  // The settings with the music off, written by the game itself: Option, BGM OFF,
  // then File/Quit, Yes.
  for (const k of ['Alt', 'o', 'f', 'Alt', 'f', 'q', 'y']) await game.key(k);
  const firstFrames = [];
  for (let i = 0; i <= loads; ++i) {
    await game.reload();
    const ms = await game.page.evaluate(() => TanrokPage.firstFrameMs - Module.loadMs);
    if (i > 0) firstFrames.push(ms);  // the first reload warms the caches
  }
  // One tile selected and deselected in turn: each press repaints the whole frame.
  const [x, y] = await game.pointOf(80 + 34 * 4 + 17, 26 + 90 + 44 * 2 + 22);
  await game.page.evaluate(() => { TanrokPage.pressToPresent = []; });
  for (let i = 0; i <= presses; ++i) {
    await sleep(120);
    await game.page.mouse.click(x, y);
    await game.settled(20);
  }
  const pressMs = (await game.page.evaluate(() => TanrokPage.pressToPresent)).slice(1);
  process.stdout.write(JSON.stringify({
    firstFrameMs: { median: median(firstFrames), min: Math.min(...firstFrames), max: Math.max(...firstFrames), n: firstFrames.length },
    pressMs: { median: median(pressMs), min: Math.min(...pressMs), max: Math.max(...pressMs), n: pressMs.length },
  }) + '\n');
} finally {
  await browser.done();
  await server.stop();
}
