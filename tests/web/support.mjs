// What the web tests and the web benchmark share: the page's folder served on
// 127.0.0.1 by a static server of their own, Debian's Chromium started headless
// through puppeteer-core (never a browser download), and the steps a player takes
// on the page. IndexedDB belongs to an origin, the port included, so each caller
// keeps to one port for all its runs: one the system gave as free (freePort), so that
// two runs on one machine never reach each other's servers; each browser gets a
// profile of its own.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

// puppeteer-core as `npm ci` installed it from the committed lockfile, in the
// folder TANROK_WEB_DRIVER names (the build's, so the source tree stays clean).
const driver = process.env.TANROK_WEB_DRIVER;
if (!driver || !existsSync(join(driver, 'node_modules', 'puppeteer-core'))) {
  throw new Error('TANROK_WEB_DRIVER must name the folder where npm ci installed tests/web/package-lock.json');
}
export const puppeteer = createRequire(join(driver, 'package.json'))('puppeteer-core');

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const found = spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).stdout.trim();
  if (!found) throw new Error('no chromium on PATH (Debian package chromium)');
  return found;
}

// A static server of the page's folder: python3's, as the README tells players.
// A port of 127.0.0.1 that nothing listens on now, as the system picks it.
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

export class Server {
  constructor(site, port) {
    this.site = site;
    this.port = port;
    this.proc = null;
  }
  get origin() { return `http://127.0.0.1:${this.port}`; }
  async start() {
    this.proc = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', this.site, String(this.port)],
      { stdio: 'ignore' });
    for (let i = 0; i < 100; ++i) {
      try {
        await fetch(`${this.origin}/index.html`, { method: 'HEAD' });
        // Answered by this server, not by one that held the port before it.
        if (this.proc.exitCode === null) return;
        break;
      } catch {
        if (this.proc.exitCode !== null) break;
        await sleep(100);
      }
    }
    throw new Error(`the static server did not start on port ${this.port} (in use?)`);
  }
  async stop() {
    if (!this.proc || this.proc.exitCode !== null) return;
    const ended = new Promise((resolve) => this.proc.once('exit', resolve));
    this.proc.kill('SIGTERM');
    await ended;
  }
}

// Headless Chromium with a profile of its own (kept across its restarts when given).
export async function launch({ profile, viewport = { width: 800, height: 600 }, touch = false, scale = 1 } = {}) {
  const own = !profile;
  const dir = profile || mkdtempSync(join(tmpdir(), 'tanrok-chromium-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-dev-shm-usage', '--autoplay-policy=user-gesture-required',
    `--user-data-dir=${dir}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args,
    defaultViewport: { ...viewport, hasTouch: touch, isMobile: touch, deviceScaleFactor: scale },
  });
  browser.profileDir = dir;
  browser.done = async () => {
    await browser.close();
    if (own) rmSync(dir, { recursive: true, force: true });
  };
  return browser;
}

// Runs body with a browser of its own, closed afterwards whatever happens.
export async function withBrowser(options, body) {
  const browser = await launch(options);
  try {
    return await body(browser);
  } finally {
    await browser.done();
  }
}

// The page's program as the tests watch it: Module.presents counts presents.
export class Game {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (e) => this.errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') this.errors.push(m.text()); });
  }
  static async open(browser, url) {
    const page = await browser.newPage();
    const game = new Game(page);
    await page.goto(url, { waitUntil: 'load' });
    await game.firstFrame();
    return game;
  }
  async firstFrame() {
    await this.page.waitForFunction(() => typeof TanrokPage !== 'undefined' && TanrokPage.presents > 0,
      { timeout: 120000 });
    await this.settled();
  }
  async reload() {
    await this.page.reload({ waitUntil: 'load' });
    await this.firstFrame();
  }
  presents() { return this.page.evaluate(() => TanrokPage.presents); }
  // Until the program waits for input again with nothing queued, and has presented
  // nothing more meanwhile (its sleeps, a sound's pause, are not waits).
  async settled(quietMs = 60) {
    let last = -1;
    for (let i = 0; i < 1000; ++i) {
      const [idle, n] = await this.page.evaluate(() => [TanrokPage.idle() || !!TanrokPage.endedLine, TanrokPage.presents]);
      if (idle && n === last) return;
      last = idle ? n : -1;
      await sleep(quietMs);
    }
    throw new Error('the page never settled');
  }
  // A point of the device screen in the page's CSS pixels.
  async pointOf(x, y) {
    return this.page.evaluate((x, y) => {
      const c = [...document.querySelectorAll('canvas')].find((e) => e.style.display === 'block');
      const r = c.getBoundingClientRect();
      return [r.left + (x + 0.5) * r.width / TanrokPage.screenWidth(), r.top + (y + 0.5) * r.height / TanrokPage.screenHeight()];
    }, x, y);
  }
  async click(x, y) {
    const [px, py] = await this.pointOf(x, y);
    await this.page.mouse.click(px, py);
    await this.settled();
  }
  async tap(x, y) {
    const [px, py] = await this.pointOf(x, y);
    await this.page.touchscreen.tap(px, py);
    await this.settled();
  }
  // Presses that clear the board, as fast as a player could; then the cue, and the
  // name dialog, whose edit control has the page's hidden text field take the focus.
  async clearToTheNameDialog(presses) {
    for (const [x, y] of presses) {
      const [px, py] = await this.pointOf(x, y);
      await this.page.mouse.click(px, py);
    }
    await this.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'text',
      { timeout: 120000 });
  }
  async key(name) {
    await this.page.keyboard.press(name);
    await this.settled();
  }
  async type(text) {
    await this.page.keyboard.type(text, { delay: 20 });
    await this.settled();
  }
  // The device screen as the canvas holds it, as PNG bytes.
  async canvasPng() {
    const url = await this.page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
    return Buffer.from(url.split(',')[1], 'base64');
  }
  async screen() { return decodePng(await this.canvasPng()); }
  ended() { return this.page.evaluate(() => TanrokPage.endedLine || null); }
  readFile(path) {
    return this.page.evaluate((p) => {
      try { return Array.from(FS.readFile(p)); } catch (e) { return null; }
    }, path);
  }
}

// ---- PNG, read back: 8-bit RGB or RGBA, not interlaced (what the headless host and
// Chromium write) ----------------------------------------------------------------------

export function decodePng(bytes) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (!signature.every((b, i) => bytes[i] === b)) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit PNGs without interlace');
      type = data[9];
    } else if (kind === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[type];
  if (!channels) throw new Error(`PNG colour type ${type}`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      rgb[3 * (y * width + x)] = line[x * channels];
      rgb[3 * (y * width + x) + 1] = line[x * channels + 1];
      rgb[3 * (y * width + x) + 2] = line[x * channels + 2];
    }
    previous = line;
  }
  return { width, height, rgb };
}

// The pixels of `a` and `b` that differ inside the box [left, top, right, bottom).
export function differences(a, b, box = [0, 0, a.width, a.height]) {
  if (a.width !== b.width || a.height !== b.height) return [{ size: [a.width, a.height, b.width, b.height] }];
  const found = [];
  for (let y = box[1]; y < box[3]; ++y) {
    for (let x = box[0]; x < box[2]; ++x) {
      const i = 3 * (y * a.width + x);
      if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
        found.push({ x, y, a: [...a.rgb.subarray(i, i + 3)], b: [...b.rgb.subarray(i, i + 3)] });
        if (found.length >= 20) return found;
      }
    }
  }
  return found;
}

// The smallest box [left, top, right, bottom) around every pixel where a and b differ;
// null when they are the same.
export function changedBox(a, b) {
  let box = null;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      const i = 3 * (y * a.width + x);
      if (a.rgb[i] === b.rgb[i] && a.rgb[i + 1] === b.rgb[i + 1] && a.rgb[i + 2] === b.rgb[i + 2]) continue;
      if (!box) box = [x, y, x + 1, y + 1];
      box = [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x + 1), Math.max(box[3], y + 1)];
    }
  }
  return box;
}

// The clock's region and its faces on the headless host, from shots a second apart:
// the web page's clock runs in real time, the headless one in virtual time.
export function clockFaces(script, random, seconds = 12) {
  const steps = ['shot c0'];
  for (let i = 1; i <= seconds; ++i) steps.push('wait 1000', `shot c${i}`);
  const shots = headlessShots(script, random, steps);
  let box = null;
  for (let i = 1; i <= seconds; ++i) {
    const b = changedBox(shots.c0, shots[`c${i}`]);
    if (b) box = box ? [Math.min(box[0], b[0]), Math.min(box[1], b[1]), Math.max(box[2], b[2]), Math.max(box[3], b[3])] : b;
  }
  if (!box) throw new Error('the headless clock never changed');
  return { box, faces: Object.values(shots) };
}

// Where the page's screen differs from the headless shot of the same moment below
// the command bar's band (its titles follow the browser's text): everything as it
// is, and the clock as one of the faces it showed.
export const COMMAND_BAR_BAND = 26;
export function momentDifferences(web, shot, clock) {
  const [l, t, r, b] = clock.box;
  const outside = [];
  for (const band of [[0, COMMAND_BAR_BAND, web.width, t], [0, t, l, b], [r, t, web.width, b], [0, b, web.width, web.height]]) {
    outside.push(...differences(web, shot, band));
  }
  if (outside.length) return outside;
  return clock.faces.some((face) => differences(web, face, clock.box).length === 0) ? [] : [{ clock: 'no face matches' }];
}

// The presses that clear a board dealt under `random` (tanrok-solve's "click X Y").
export function solution(solve, level, random) {
  const out = spawnSync(solve, ['--level', level, '--random', random], { encoding: 'utf8' });
  if (out.status !== 0) throw new Error(`tanrok-solve: ${out.stderr}`);
  return out.stdout.trim().split('\n').map((line) => line.split(/\s+/).slice(1).map(Number));
}

// The headless program's screen after a script, as tanrok-script's `shot` wrote it.
export function headlessShots(script, random, steps, dataDir) {
  const dir = mkdtempSync(join(tmpdir(), 'tanrok-shots-'));
  const lines = steps.map((s) => s.replace(/^shot (\S+)$/, (_, name) => `shot ${join(dir, name + '.png')}`));
  const file = join(dir, 'script.txt');
  const args = ['--random', random];
  if (dataDir) args.push('--data-dir', dataDir);
  writeFileSync(file, lines.join('\n') + '\n');
  const out = spawnSync(script, [...args, file], { encoding: 'utf8' });
  if (out.status !== 0) throw new Error(`tanrok-script: ${out.stderr}${out.stdout}`);
  const shots = {};
  for (const s of steps) {
    const m = /^shot (\S+)$/.exec(s);
    if (m) shots[m[1]] = decodePng(readFileSync(join(dir, m[1] + '.png')));
  }
  rmSync(dir, { recursive: true, force: true });
  return shots;
}
