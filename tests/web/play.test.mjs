// The page played as a player plays it, in headless Chromium: an easy board dealt
// with ?random=count cleared by real mouse presses (tanrok-solve's), the name typed
// with real key events and an input method's composition, the table shown; after a
// reload High Score shows the same table. A second tab, open all along, then saves
// its settings: it read the file afresh, so the first tab's record stays; and while
// a third party holds the file's lock, a save stores nothing.
import assert from 'node:assert/strict';
import { test, after } from 'node:test';

import { Server, freePort, launch, Game, changedBox, differences, solution } from './support.mjs';
import { SITE, SOLVE, SCORE_FILE, IDM, scoreFile, readScoreFile, storeScoreFile } from './common.mjs';

const server = new Server(SITE, Number(process.env.TANROK_WEB_PORT) || await freePort());
await server.start();
const browser = await launch();
after(async () => {
  await browser.done();
  await server.stop();
});
const url = `${server.origin}/?random=count`;

const grey = (img, x, y) => [...img.rgb.subarray(3 * (y * img.width + x), 3 * (y * img.width + x) + 3)];

let table = null;  // the table box as the first tab showed it, and where it stood
let tableBox = null;

test('an easy board cleared by real presses, the name typed, the table shown and stored', async () => {
  const setup = await Game.open(browser, url);
  await storeScoreFile(setup, scoreFile({ level: IDM.EASY, music: IDM.BGM_OFF }));
  await setup.page.close();

  const game = await Game.open(browser, url);
  await game.clearToTheNameDialog(solution(SOLVE, 'easy', 'count'));
  await game.type('Mei');
  // An input method composes, then commits: the committed text is typed.
  const cdp = await game.page.createCDPSession();
  await cdp.send('Input.imeSetComposition', { text: 'はな', selectionStart: 2, selectionEnd: 2 });
  await cdp.send('Input.insertText', { text: '花' });
  await game.settled();
  await game.key('Enter');
  table = await game.screen();
  assert.deepEqual(grey(table, 400, 300), [192, 192, 192], 'no box in the middle after the name');
  await game.key('Enter');
  tableBox = changedBox(table, await game.screen());
  const stored = readScoreFile(await game.readFile(SCORE_FILE));
  assert.equal(stored.entries[0][1], 'Mei花');
  assert.ok(stored.entries[0][0] >= 0 && stored.entries[0][0] < 9999, `Easy 1 holds ${stored.entries[0][0]} s`);
  assert.deepEqual(stored.entries[1], [9999, 'nobody']);
  assert.deepEqual(game.errors, []);
  await game.page.close();
});

test('after a reload, High Score shows the same table', async () => {
  assert.ok(table && tableBox, 'the record was not made');
  const game = await Game.open(browser, url);
  const board = await game.screen();
  for (const k of ['Alt', 'f', 's']) await game.key(k);
  const again = await game.screen();
  assert.deepEqual(changedBox(board, again), tableBox, 'the table box stands elsewhere or has another size');
  assert.deepEqual(differences(again, table, tableBox), []);
  await game.key('Enter');
  await game.page.close();
});

test('two tabs: a save reads the file afresh and keeps the other tab\'s record', async () => {
  const game = await Game.open(browser, url);
  await storeScoreFile(game, scoreFile({ level: IDM.NORMAL, music: IDM.BGM_ON }));
  const other = await Game.open(browser, url);  // loads normal, music on, and no record
  await game.page.bringToFront();
  await storeScoreFile(game, scoreFile({ level: IDM.EASY, music: IDM.BGM_OFF }));
  await game.reload();
  await game.clearToTheNameDialog(solution(SOLVE, 'easy', 'count'));
  await game.type('Aki');
  await game.key('Enter');
  await game.key('Enter');
  const recorded = readScoreFile(await game.readFile(SCORE_FILE));
  assert.equal(recorded.entries[0][1], 'Aki');

  // The other tab ends with File/Quit, Yes: its save writes its settings (normal,
  // music on, as it loaded them) beside the entries it reads now, Aki's among them.
  await other.page.bringToFront();
  for (const k of ['Alt', 'f', 'q']) await other.key(k);
  await other.key('y');
  assert.equal(await other.ended(), 'Tanrok has ended: reload to play again');
  await game.page.bringToFront();
  await game.reload();
  const stored = readScoreFile(await game.readFile(SCORE_FILE));
  assert.equal(stored.entries[0][1], 'Aki', 'the other tab wrote back the entries it had loaded');
  assert.equal(stored.level, IDM.NORMAL);
  assert.equal(stored.music, IDM.BGM_ON);
  await other.page.close();
  await game.page.close();
});

test('while another tab holds the score file\'s lock, a save stores nothing', async () => {
  const holder = await browser.newPage();
  await holder.goto(`${server.origin}/manifest.webmanifest`);
  const game = await Game.open(browser, url);
  const before = await game.readFile(SCORE_FILE);
  await holder.evaluate((name) => new Promise((held) => {
    navigator.locks.request(name, () => { held(); return new Promise(() => {}); });
  }), `tanrok:${SCORE_FILE}`);
  for (const k of ['Alt', 'o', 'e']) await game.key(k);  // Easy: a new deal, and the setting to save
  for (const k of ['Alt', 'f', 'q']) await game.key(k);
  await game.key('y');
  assert.equal(await game.ended(), 'Tanrok has ended: reload to play again');
  await holder.close();  // its lock goes with it
  const reader = await Game.open(browser, url);
  assert.deepEqual(await reader.readFile(SCORE_FILE), before, 'the refused save changed the stored file');
  await reader.page.close();
  await game.page.close();
});
