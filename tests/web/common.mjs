// What the web test files take from their environment (tests/web/CMakeLists.txt
// sets it), and the score file as the program writes it.
import { existsSync } from 'node:fs';
import { join } from 'node:path';

export const SITE = process.env.TANROK_WEB_SITE;
export const SCRIPT = process.env.TANROK_SCRIPT;
export const SOLVE = process.env.TANROK_SOLVE;
if (!SITE || !existsSync(join(SITE, 'tanrok.wasm'))) {
  throw new Error(`no page in ${SITE}: build it first with 'make web'`);
}

export const SCORE_FILE = '/data/Windows/Tanrokv1.hsc';
export const IDM = { EASY: 40011, NORMAL: 40012, BGM_ON: 40013, BGM_OFF: 40014 };

// 154 bytes: the mark, six entries of a time and a 10-unit name (easy 1..3, normal
// 1..3), then the level and the music setting.
export function scoreFile({ level = IDM.NORMAL, music = IDM.BGM_ON, entries = [] } = {}) {
  const bytes = Buffer.alloc(154);
  bytes.writeUInt16LE(0xF025, 0);
  for (let i = 0; i < 6; ++i) {
    const [seconds, name] = entries[i] || [9999, 'nobody'];
    bytes.writeInt32LE(seconds, 2 + 24 * i);
    bytes.write(name, 6 + 24 * i, 'utf16le');
  }
  bytes.writeInt32LE(level, 146);
  bytes.writeInt32LE(music, 150);
  return bytes;
}

export function readScoreFile(bytes) {
  const b = Buffer.from(bytes);
  const entries = [];
  for (let i = 0; i < 6; ++i) {
    const name = b.toString('utf16le', 6 + 24 * i, 26 + 24 * i).split('\0')[0];
    entries.push([b.readInt32LE(2 + 24 * i), name]);
  }
  return { entries, level: b.readInt32LE(146), music: b.readInt32LE(150) };
}

// Puts a score file into the page's storage as the program itself would: written
// into the data folder, then stored.
export async function storeScoreFile(game, bytes) {
  const ok = await game.page.evaluate(async (path, data) => {
    FS.writeFile(path, new Uint8Array(data));
    return await TanrokPage.store();
  }, SCORE_FILE, [...bytes]);
  if (!ok) throw new Error('the page could not store the score file');
}
