// The page itself in headless Chromium: the playfield on its canvas equals the
// headless program's shot of the same moment pixel for pixel; the picture's
// scaling (whole factors exact, sharp bilinear between them, HiDPI); taps on a
// phone remove a pair; the URL's options; the music at its own rate; the title and
// the icon; and the page plays offline once it has been loaded.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test, after } from 'node:test';

import { Server, freePort, Game, withBrowser, decodePng, clockFaces, momentDifferences, headlessShots, solution } from './support.mjs';
import { SITE, SCRIPT, SOLVE } from './common.mjs';

const server = new Server(SITE, Number(process.env.TANROK_WEB_PORT) || await freePort());
await server.start();
after(() => server.stop());

const random = 'count';
const pairs = solution(SOLVE, 'normal', random);
const clock = clockFaces(SCRIPT, random);
const headless = headlessShots(SCRIPT, random, [
  'shot first', `click ${pairs[0].join(' ')}`, 'shot selected', `click ${pairs[1].join(' ')}`, 'shot removed',
]);

test('the playfield equals the headless program\'s at the first frame and after a removed pair', async () => {
  await withBrowser({}, async (browser) => {
    const game = await Game.open(browser, `${server.origin}/?random=${random}`);
    assert.deepEqual(momentDifferences(await game.screen(), headless.first, clock), []);
    // The page's runtime takes nothing from the program's heap for a press, a
    // removal or the waits between them.
    await game.page.evaluate(() => {
      _free(_malloc(1));  // each replaces itself by the module's export at its first call
      const malloc = _malloc;
      window.heapTakes = 0;
      _malloc = function (n) { ++window.heapTakes; return malloc(n); };
    });
    await game.click(...pairs[0]);
    assert.deepEqual(momentDifferences(await game.screen(), headless.selected, clock), []);
    await game.click(...pairs[1]);
    assert.deepEqual(momentDifferences(await game.screen(), headless.removed, clock), []);
    assert.equal(await game.page.evaluate(() => window.heapTakes), 0);
    assert.ok(await game.page.evaluate(() => TanrokPage.keepsAsyncifyBlock()), 'the kept block can be freed');
    // The music (on by default) plays through Web Audio once a press has started it:
    // the context runs at the music's own rate, as its file gives it, and converts
    // it to the output's.
    const sound = await game.page.waitForFunction(() => TanrokPage.audioFrames > 0 && TanrokPage.audioPeak > 0 &&
      { frames: TanrokPage.audioFrames, rate: TanrokPage.audioRate() }, { timeout: 120000 });
    const musicRate = readFileSync(new URL('../../res/bgm.wav', import.meta.url)).readUInt32LE(24);
    assert.equal((await sound.jsonValue()).rate, musicRate);
    assert.equal(await game.page.title(), 'Tanrok for CE');
    const icon = await game.page.evaluate(() => document.querySelector('link[rel="icon"]').href);
    assert.match(icon, /^data:image\/png;base64,/, 'the program\'s icon is not the page\'s');
    assert.deepEqual(game.errors, []);
  });
});

test('a phone: taps through touch events remove a pair, scaled sharp to its screen', async () => {
  await withBrowser({ viewport: { width: 844, height: 390 }, touch: true, scale: 3 }, async (browser) => {
    const game = await Game.open(browser, `${server.origin}/?random=${random}`);
    const shown = await game.page.evaluate(() => {
      const c = document.getElementById('scaled');
      return { display: c.style.display, width: c.width, height: c.height };
    });
    // 390 CSS pixels at 3 device pixels each: 1170 / 600 = 1.95, a factor between two
    // whole ones, drawn at the device's own resolution.
    assert.deepEqual(shown, { display: 'block', width: 1560, height: 1170 });
    await game.tap(...pairs[0]);
    await game.tap(...pairs[1]);
    assert.deepEqual(momentDifferences(await game.screen(), headless.removed, clock), []);
  });
});

// The picture on the page, device pixel for device pixel, against the screen scaled
// by nearest neighbour (whole factors) or by sharp bilinear worked out here: each
// screen pixel repeated k times (k the next whole factor up), that filtered
// bilinearly at each device pixel's centre.
function expectedPixel(screen, f, k, x, y) {
  // The device pixel's centre in the picture repeated k times, then bilinear there.
  const sx = (x + 0.5) * k / f - 0.5, sy = (y + 0.5) * k / f - 0.5;
  const x0 = Math.floor(sx), y0 = Math.floor(sy), ax = sx - x0, ay = sy - y0;
  const at = (wx, wy) => {
    const px = Math.min(screen.width - 1, Math.max(0, Math.floor(wx / k)));
    const py = Math.min(screen.height - 1, Math.max(0, Math.floor(wy / k)));
    return screen.rgb.subarray(3 * (py * screen.width + px), 3 * (py * screen.width + px) + 3);
  };
  const out = [];
  for (let c = 0; c < 3; ++c) {
    const top = at(x0, y0)[c] * (1 - ax) + at(x0 + 1, y0)[c] * ax;
    const bottom = at(x0, y0 + 1)[c] * (1 - ax) + at(x0 + 1, y0 + 1)[c] * ax;
    out.push(top * (1 - ay) + bottom * ay);
  }
  return out;
}

test('the picture: whole factors exact, sharp bilinear between them, HiDPI in device pixels', async () => {
  const cases = [
    { name: 'factor 2 by the window', viewport: { width: 1600, height: 1200 }, scale: 1, f: 2 },
    { name: 'factor 2 by the pixel ratio', viewport: { width: 800, height: 600 }, scale: 2, f: 2 },
    { name: 'factor 3 by both', viewport: { width: 1200, height: 900 }, scale: 2, f: 3 },
    { name: 'factor 1.25', viewport: { width: 1000, height: 750 }, scale: 1, f: 1.25 },
    { name: 'factor 1.5 by the pixel ratio', viewport: { width: 800, height: 600 }, scale: 1.5, f: 1.5 },
  ];
  for (const c of cases) {
    await withBrowser({ viewport: c.viewport, scale: c.scale }, async (browser) => {
      const game = await Game.open(browser, `${server.origin}/?random=${random}`);
      const screen = await game.screen();
      const shot = decodePng(await game.page.screenshot({ captureBeyondViewport: false }));
      const w = Math.round(800 * c.f), h = Math.round(600 * c.f);
      assert.equal(shot.width, w, c.name);
      assert.equal(shot.height, h, c.name);
      const k = Math.ceil(c.f);
      // Whole factors are copies; between them the host's weights are in 256ths.
      let worst = 0, where = null;
      for (let y = 0; y < h; ++y) {
        for (let x = 0; x < w; ++x) {
          const e = Number.isInteger(c.f)
            ? screen.rgb.subarray(3 * (Math.floor(y / c.f) * 800 + Math.floor(x / c.f)), 3 * (Math.floor(y / c.f) * 800 + Math.floor(x / c.f)) + 3)
            : expectedPixel(screen, c.f, k, x, y);
          let d = 0;
          for (let ch = 0; ch < 3; ++ch) d = Math.max(d, Math.abs(shot.rgb[3 * (y * w + x) + ch] - e[ch]));
          if (d > worst) { worst = d; where = [x, y]; }
        }
      }
      assert.ok(worst <= (Number.isInteger(c.f) ? 0 : 1.5), `${c.name}: off by ${worst} at ${where}`);
    });
  }
});

test('the URL\'s options: screen, scale and random, and a bad value says why', async () => {
  const cases = [
    { query: '?screen=640x480', canvas: [640, 480] },
    { query: '?scale=1&random=zero', canvas: [800, 600] },
    { query: '?screen=640', ended: 'Tanrok cannot start: screen needs WxH, two whole numbers above 0 such as 800x600, not \'640\'' },
    { query: '?scale=0', ended: 'Tanrok cannot start: scale needs fit or a whole number from 1 to 16, not \'0\'' },
    { query: '?random=list%3A1%2Cx', ended: 'Tanrok cannot start: random needs zero, count or list:V,V,... with 32-bit values, not \'list:1,x\'' },
  ];
  await withBrowser({}, async (browser) => {
    for (const c of cases) {
      const page = await browser.newPage();
      await page.goto(`${server.origin}/${c.query}`, { waitUntil: 'load' });
      await page.waitForFunction(() => typeof TanrokPage !== 'undefined' && (TanrokPage.presents > 0 || TanrokPage.endedLine),
        { timeout: 120000 });
      const seen = await page.evaluate(() => ({
        ended: TanrokPage.endedLine || null,
        canvas: document.getElementById('screen') && [document.getElementById('screen').width, document.getElementById('screen').height],
        body: document.body.innerText.trim(),
      }));
      if (c.ended) {
        assert.equal(seen.ended, c.ended, c.query);
        assert.equal(seen.body, c.ended, c.query);
      } else {
        assert.equal(seen.ended, null, c.query);
        assert.deepEqual(seen.canvas, c.canvas, c.query);
      }
      await page.close();
    }
  });
});

test('after one load the page plays offline: the server stopped, a reload plays', async () => {
  await withBrowser({}, async (browser) => {
    const game = await Game.open(browser, `${server.origin}/?random=${random}`);
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 120000 })
      .catch(async () => { await game.reload(); });
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 120000 });
    await server.stop();
    try {
      await game.reload();
      await game.click(...pairs[0]);
      await game.click(...pairs[1]);
      assert.deepEqual(momentDifferences(await game.screen(), headless.removed, clock), []);
    } finally {
      await server.start();
    }
  });
});
