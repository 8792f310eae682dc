// The page's menus, boxes and endings in headless Chromium, as on the desktop: the
// level and the music changed by the keyboard's menus, File/Quit answered Yes, and
// after a reload the Option menu's marks as they were left; File/New's Yes/No box
// answered No and Yes, each screen equal to the headless program's at the same
// moment; Ctrl+Z and H as the headless program takes them; the close box ends the game with the page's one line; and a browser that
// refuses storage plays with the defaults.
import assert from 'node:assert/strict';
import { test, after } from 'node:test';

import { Server, freePort, Game, withBrowser, changedBox, differences, clockFaces, momentDifferences, headlessShots,
  solution } from './support.mjs';
import { SITE, SCRIPT, SOLVE, SCORE_FILE, IDM, readScoreFile } from './common.mjs';

const server = new Server(SITE, Number(process.env.TANROK_WEB_PORT) || await freePort());
await server.start();
after(() => server.stop());
const random = 'count';
const url = `${server.origin}/?random=${random}`;
const ENDED = 'Tanrok has ended: reload to play again';

// The Option menu's pop-up as the page shows it: where it stands and its pixels.
async function optionMenu(game) {
  const before = await game.screen();
  for (const k of ['Alt', 'o']) await game.key(k);
  const open = await game.screen();
  for (const k of ['Escape', 'Escape']) await game.key(k);
  const box = changedBox(before, open);
  assert.ok(box, 'Alt, O opened nothing');
  return { box, open };
}

test('the level and the music changed, Quit answered Yes: after a reload the marks are as left', async () => {
  await withBrowser({}, async (browser) => {
    const game = await Game.open(browser, url);
    const first = await optionMenu(game);
    for (const k of ['Alt', 'o', 'e']) await game.key(k);
    for (const k of ['Alt', 'o', 'f']) await game.key(k);
    const left = await optionMenu(game);
    assert.notDeepEqual(differences(left.open, first.open, left.box), [], 'the marks did not move');
    for (const k of ['Alt', 'f', 'q']) await game.key(k);
    await game.key('y');
    assert.equal(await game.ended(), ENDED);
    await game.reload();
    const stored = readScoreFile(await game.readFile(SCORE_FILE));
    assert.deepEqual([stored.level, stored.music], [IDM.EASY, IDM.BGM_OFF]);
    const again = await optionMenu(game);
    assert.deepEqual(again.box, left.box);
    assert.deepEqual(differences(again.open, left.open, left.box), []);
    assert.deepEqual(game.errors, []);
  });
});

test('File/New\'s Yes/No box by keyboard: No keeps the removed pair, Yes deals anew', async () => {
  const pairs = solution(SOLVE, 'normal', random);
  const clock = clockFaces(SCRIPT, random);
  const shots = headlessShots(SCRIPT, random, [
    `click ${pairs[0].join(' ')}`, `click ${pairs[1].join(' ')}`,
    'key Alt', 'key f', 'key n', 'shot asked', 'key n', 'shot no', 'key Alt', 'key f', 'key n', 'key y', 'shot yes',
  ]);
  await withBrowser({}, async (browser) => {
    const game = await Game.open(browser, url);
    await game.click(...pairs[0]);
    await game.click(...pairs[1]);
    for (const k of ['Alt', 'f', 'n']) await game.key(k);
    const asked = await game.screen();
    // The box's face and frame are the headless program's; its text is the browser's.
    assert.deepEqual(asked.rgb.subarray(3 * (300 * 800 + 325), 3 * (300 * 800 + 325) + 3),
      shots.asked.rgb.subarray(3 * (300 * 800 + 325), 3 * (300 * 800 + 325) + 3));
    await game.key('n');
    assert.deepEqual(momentDifferences(await game.screen(), shots.no, clock), []);
    for (const k of ['Alt', 'f', 'n', 'y']) await game.key(k);
    assert.deepEqual(momentDifferences(await game.screen(), shots.yes, clock), []);
  });
});

test('the shortcuts as on the desktop: Ctrl+Z puts the removed pair back, H shows the hint', async () => {
  const pairs = solution(SOLVE, 'normal', random);
  const clock = clockFaces(SCRIPT, random);
  const shots = headlessShots(SCRIPT, random, [
    `click ${pairs[0].join(' ')}`, `click ${pairs[1].join(' ')}`, 'shot removed', 'key Ctrl+z', 'shot undone',
    'key h', 'shot hint',
  ]);
  assert.notDeepEqual(momentDifferences(shots.undone, shots.removed, clock), [], 'Ctrl+Z undid nothing headless');
  assert.notDeepEqual(momentDifferences(shots.hint, shots.undone, clock), [], 'H showed nothing headless');
  await withBrowser({}, async (browser) => {
    const game = await Game.open(browser, url);
    await game.click(...pairs[0]);
    await game.click(...pairs[1]);
    assert.deepEqual(momentDifferences(await game.screen(), shots.removed, clock), []);
    await game.page.keyboard.down('Control');
    await game.key('z');
    await game.page.keyboard.up('Control');
    assert.deepEqual(momentDifferences(await game.screen(), shots.undone, clock), []);
    await game.key('h');
    assert.deepEqual(momentDifferences(await game.screen(), shots.hint, clock), []);
    assert.deepEqual(game.errors, []);
  });
});

test('the close box ends the game: the page says so in one line, the settings kept', async () => {
  await withBrowser({}, async (browser) => {
    const game = await Game.open(browser, url);
    for (const k of ['Alt', 'o', 'f']) await game.key(k);
    await game.click(787, 11);
    assert.equal(await game.ended(), ENDED);
    assert.equal(await game.page.evaluate(() => document.body.innerText.trim()), ENDED);
    await game.reload();
    assert.equal(readScoreFile(await game.readFile(SCORE_FILE)).music, IDM.BGM_OFF);
  });
});

test('a browser that refuses storage plays with the defaults and keeps nothing', async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };
    });
    await page.goto(url, { waitUntil: 'load' });
    const game = new Game(page);
    await game.firstFrame();
    assert.equal(await page.evaluate(() => TanrokPage.storage()), 0);
    const pairs = solution(SOLVE, 'normal', random);
    await game.click(...pairs[0]);
    await game.click(...pairs[1]);
    const clock = clockFaces(SCRIPT, random);
    const shots = headlessShots(SCRIPT, random, [`click ${pairs[0].join(' ')}`, `click ${pairs[1].join(' ')}`, 'shot removed']);
    assert.deepEqual(momentDifferences(await game.screen(), shots.removed, clock), []);
    for (const k of ['Alt', 'o', 'e']) await game.key(k);
    for (const k of ['Alt', 'f', 'q']) await game.key(k);
    await game.key('y');
    assert.equal(await game.ended(), ENDED);
    await game.reload();
    // Normal again: nothing was kept.
    assert.deepEqual(momentDifferences(await game.screen(), headlessShots(SCRIPT, random, ['shot first']).first, clock), []);
  });
});
