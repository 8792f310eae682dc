// The browser host's page side, loaded before the program (emcc --pre-js): the
// canvases and their scaling, the queue of input events, canvas text, Web Audio,
// and the data folder kept in IndexedDB with a Web Lock per open file. The
// program calls in through web_host.cpp's one-line EM_JS functions; the page's
// listeners only queue events and wake a suspended wait, never calling the
// program, except the sound processor, which renders between the program's steps.

// Before main: the data folder, filled from IndexedDB. Its fsyncs are the core's
// (the copy before its rename, the folder after it); here the folder is stored in
// one IndexedDB transaction when the core says a written file was closed, so they
// do nothing themselves and IndexedDB holds the old file or the new, never a mix.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  TanrokPage.mountData();
});

var TanrokPage = (function () {
  'use strict';

  const EVENT = {down: 0, up: 1, move: 2, keyDown: 3, keyUp: 4, text: 5};
  const MOD_SHIFT = 1, MOD_CONTROL = 2, MOD_ALT = 4;
  const TEXT_UNITS = 32;  // an event's text holds at most this many UTF-16 units
  const DATA = '/data';

  const page = {};
  let width = 800, height = 600, fixedScale = 0;
  // The device screen one to one, and the picture on the page when it is scaled
  // between whole factors.
  let screen = null, screenCtx = null, display = null, displayCtx = null;
  let image = null, imagePtr = 0, imageBuffer = null;
  let scaledImage = null, scaledPtr = 0, scaledBuffer = null;
  let sharp = false, scaledSize = [0, 0], layoutGeneration = 0;
  const queue = [];
  let wake = null;
  let textInput = null, textMode = false, lastKey = '';
  let textCanvas = null, textCtx = null, textData = null;
  let audio = null, audioNode = null, audioSource = false;
  let storage = false, dataMount = null, nextLock = 1;
  const locks = new Map();      // token → its Web Lock: name, release, and when it is gone
  const releasing = new Map();  // name → when the lock this tab let go of is free
  page.presents = 0;        // counted for the tests and the benchmark
  page.firstFrameMs = 0;
  page.audioFrames = 0;     // frames the mixer rendered into the page's sound, and
  page.audioPeak = 0;       // their loudest sample, for the tests
  page.screenWidth = function () { return width; };
  page.screenHeight = function () { return height; };

  // ---- Text between the module's memory and the page ---------------------------------

  function utf16(ptr, length) {
    let s = '';
    for (let at = 0; at < length; at += 4096) {
      s += String.fromCharCode.apply(null, HEAPU16.subarray((ptr >> 1) + at, (ptr >> 1) + Math.min(length, at + 4096)));
    }
    return s;
  }

  // ---- The data folder -----------------------------------------------------------------

  page.mountData = function () {
    // fsync on this mount is the core's order of writes, which the one transaction
    // of store() keeps; the folder itself is read in before main starts.
    const type = Object.assign({}, IDBFS, {
      syncfs: function (mount, populate, done) {
        if (populate) IDBFS.syncfs(mount, populate, done);
        else done(null);
      },
    });
    try {
      FS.mkdir(DATA);
      dataMount = FS.mount(type, {}, DATA).mount;
    } catch (e) {
      return;
    }
    addRunDependency('tanrok-data');
    IDBFS.syncfs(dataMount, true, function (err) {
      storage = !err;
      removeRunDependency('tanrok-data');
    });
  };

  page.storage = function () { return storage ? 1 : 0; };

  // The entries another tab stored since this one last looked, brought in before an
  // open. Only while no file of this tab is open: an open file is never replaced
  // under its handle. Entries are only added or renewed, never removed: the program
  // removes none but the copies of its own saves.
  function refresh() {
    return new Promise(function (resolve) {
      if (!storage || locks.size > 1) return resolve(true);
      IDBFS.getLocalSet(dataMount, function (err, local) {
        if (err) return resolve(false);
        IDBFS.getRemoteSet(dataMount, function (err, remote) {
          if (err) return resolve(false);
          const renewed = Object.keys(remote.entries).filter(function (key) {
            const mine = local.entries[key];
            return !mine || mine.timestamp.getTime() !== remote.entries[key].timestamp.getTime();
          }).sort();
          if (!renewed.length) return resolve(true);
          let ok = true;
          const transaction = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
          const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
          renewed.forEach(function (key) {
            IDBFS.loadRemoteEntry(store, key, function (err, entry) {
              if (err) { ok = false; return; }
              IDBFS.storeLocalEntry(key, entry, function (err) { if (err) ok = false; });
            });
          });
          transaction.oncomplete = function () { resolve(ok); };
          transaction.onerror = transaction.onabort = function (e) {
            if (e && e.preventDefault) e.preventDefault();
            resolve(false);
          };
        });
      });
    });
  }

  // The share mode of one open, as a Web Lock of the page's origin: exclusive, or
  // shared with other readers; never waited for. 0 when another tab holds it. A
  // lock this tab let go of is free only once the browser has taken it back, so a
  // new open of the same file waits for that first.
  page.lock = async function (keyPtr, exclusive) {
    const name = 'tanrok:' + UTF8ToString(keyPtr);
    const token = nextLock++;
    if (!navigator.locks) {
      locks.set(token, {name: name, release: function () {}, gone: Promise.resolve()});
    } else {
      const before = releasing.get(name);
      if (before) await before;
      const held = await new Promise(function (resolve) {
        let release = null;
        const gone = navigator.locks.request(name, {mode: exclusive ? 'exclusive' : 'shared', ifAvailable: true},
          function (lock) {
            if (!lock) { resolve(false); return undefined; }
            return new Promise(function (r) {
              release = r;
              locks.set(token, {name: name, release: release, gone: gone});
              resolve(true);
            });
          }).catch(function () { resolve(false); });
      });
      if (!held) return 0;
    }
    await refresh();
    return token;
  };

  page.unlock = function (token) {
    const lock = locks.get(token);
    if (!lock) return;
    locks.delete(token);
    const free = lock.gone.catch(function () {}).then(function () {
      if (releasing.get(lock.name) === free) releasing.delete(lock.name);
    });
    releasing.set(lock.name, free);
    lock.release();
  };

  // The folder into IndexedDB in one transaction; 1 when it got there. emscripten's
  // own fsync would report success whatever IndexedDB said.
  page.store = async function () {
    if (!storage || !dataMount) return 0;
    return await new Promise(function (resolve) {
      IDBFS.syncfs(dataMount, false, function (err) { resolve(err ? 0 : 1); });
    });
  };

  // ---- The canvases and their scaling ----------------------------------------------------
  // Whole factors are the screen canvas itself, enlarged by the browser without
  // filtering; between them the host draws the picture (scaling.cpp: sharp above
  // 1, the area average below) at the page's device pixels into the display canvas,
  // shown one to one. Fitted, the picture's size follows the host's rule in
  // integers: the tighter side fills the window, the other is rounded half up.

  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const deviceWidth = Math.max(1, Math.floor(window.innerWidth * dpr));
    const deviceHeight = Math.max(1, Math.floor(window.innerHeight * dpr));
    let outWidth, outHeight;
    if (fixedScale > 0) {
      let f = fixedScale * dpr;
      if (Math.abs(f - Math.round(f)) < 1e-9 && Math.round(f) >= 1) f = Math.round(f);
      outWidth = Math.max(1, Math.round(width * f));
      outHeight = Math.max(1, Math.round(height * f));
    } else if (deviceWidth * height <= deviceHeight * width) {
      outWidth = deviceWidth;
      outHeight = Math.min(deviceHeight, Math.max(1, Math.floor((2 * height * deviceWidth + width) / (2 * width))));
    } else {
      outHeight = deviceHeight;
      outWidth = Math.min(deviceWidth, Math.max(1, Math.floor((2 * width * deviceHeight + height) / (2 * height))));
    }
    sharp = !(outWidth % width === 0 && outHeight % height === 0 && outWidth / width === outHeight / height);
    const shown = sharp ? display : screen;
    const hidden = sharp ? screen : display;
    hidden.style.display = 'none';
    shown.style.display = 'block';
    shown.style.width = (outWidth / dpr) + 'px';
    shown.style.height = (outHeight / dpr) + 'px';
    shown.style.left = (Math.max(0, Math.floor((deviceWidth - outWidth) / 2)) / dpr) + 'px';
    shown.style.top = (Math.max(0, Math.floor((deviceHeight - outHeight) / 2)) / dpr) + 'px';
    const size = sharp ? [outWidth, outHeight] : [0, 0];
    if (size[0] !== scaledSize[0] || size[1] !== scaledSize[1]) {
      scaledSize = size;
      if (sharp) {
        display.width = outWidth;
        display.height = outHeight;
      }
      ++layoutGeneration;
      // The host draws the new picture as soon as it runs again.
      if (wake) { const w = wake; wake = null; w(); }
    }
  }

  // out = the layout's generation, and the display canvas's size (0 × 0 while the
  // screen canvas itself is shown).
  page.layout = function (out) {
    HEAP32[(out >> 2) + 0] = layoutGeneration;
    HEAP32[(out >> 2) + 1] = scaledSize[0];
    HEAP32[(out >> 2) + 2] = scaledSize[1];
  };

  // The host's scaled picture (w × h RGBA words) to the display canvas, only the
  // rectangle from (l, t) to (r, b).
  page.presentScaled = function (rgba, w, h, l, t, r, b) {
    if (!sharp || display.width !== w || display.height !== h || l >= r || t >= b) return;
    if (!scaledImage || scaledBuffer !== HEAPU8.buffer || scaledPtr !== rgba || scaledImage.width !== w ||
        scaledImage.height !== h) {
      scaledImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
      scaledBuffer = HEAPU8.buffer;
      scaledPtr = rgba;
    }
    displayCtx.putImageData(scaledImage, 0, 0, l, t, r - l, b - t);
  };

  // The screen pixel under a pointer. On the display canvas, as the host's scaler
  // maps it: the device pixel under the pointer, then the screen pixel whose scaled
  // span holds that device pixel's centre, so a press lands on the pixel drawn there.
  function canvasAt(e) {
    if (!sharp) {
      const r = screen.getBoundingClientRect();
      return [Math.floor((e.clientX - r.left) * width / r.width), Math.floor((e.clientY - r.top) * height / r.height)];
    }
    const r = display.getBoundingClientRect();
    const u = Math.floor((e.clientX - r.left) * display.width / r.width);
    const v = Math.floor((e.clientY - r.top) * display.height / r.height);
    return [Math.floor((2 * u + 1) * width / (2 * display.width)), Math.floor((2 * v + 1) * height / (2 * display.height))];
  }

  // ---- Input ---------------------------------------------------------------------------------

  function push(e) {
    queue.push(e);
    if (wake) { const w = wake; wake = null; w(); }
  }

  function pushText(s) {
    while (s.length) {
      let n = Math.min(s.length, TEXT_UNITS);
      const last = s.charCodeAt(n - 1);
      if (n < s.length && last >= 0xD800 && last <= 0xDBFF) --n;
      push({t: EVENT.text, s: s.slice(0, n)});
      s = s.slice(n);
    }
  }

  function modifiers(e) {
    return (e.shiftKey ? MOD_SHIFT : 0) | (e.ctrlKey ? MOD_CONTROL : 0) | (e.altKey ? MOD_ALT : 0);
  }

  const NAMED_KEYS = {
    Enter: 0x0D, Escape: 0x1B, Tab: 0x09, ' ': 0x20, Backspace: 0x08, Delete: 0x2E, ArrowLeft: 0x25,
    ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Home: 0x24, End: 0x23, Alt: 0x12, AltGraph: 0x12,
    Shift: 0x10, Control: 0x11,
  };

  // The device's virtual-key code: a letter or digit by the character it types (by
  // its place on the keyboard when that is no Latin one), function and editing keys
  // by name; 0 for the rest.
  function virtualKey(e) {
    const k = e.key;
    if (k.length === 1) {
      const c = k.toUpperCase().charCodeAt(0);
      if ((c >= 65 && c <= 90) || (c >= 48 && c <= 57)) return c;
    }
    if (NAMED_KEYS[k] !== undefined) return NAMED_KEYS[k];
    const f = /^F([1-9]|1[0-2])$/.exec(k);
    if (f) return 0x6F + Number(f[1]);
    const code = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code || '');
    if (code && k.length === 1) return (code[1] || code[2]).charCodeAt(0);
    return 0;
  }

  function typesText(e) {
    return [...e.key].length === 1 && !e.ctrlKey && !e.metaKey && !(e.altKey && !e.getModifierState('AltGraph'));
  }

  function firstGesture() {
    if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
  }

  function listen() {
    const down = function (e) {
      if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
      firstGesture();
      page.pressAt = performance.now();
      const p = canvasAt(e);
      try { e.target.setPointerCapture(e.pointerId); } catch (ignored) { /* a synthetic pointer */ }
      push({t: EVENT.move, x: p[0], y: p[1], m: modifiers(e)});
      push({t: EVENT.down, x: p[0], y: p[1], m: modifiers(e)});
      // The press must not take the focus from the text field, whose keyboard a
      // phone would hide.
      e.preventDefault();
      if (textMode) textInput.focus({preventScroll: true});
    };
    const up = function (e) {
      if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
      const p = canvasAt(e);
      push({t: EVENT.up, x: p[0], y: p[1], m: modifiers(e)});
    };
    const move = function (e) {
      if (!e.isPrimary) return;
      const p = canvasAt(e);
      push({t: EVENT.move, x: p[0], y: p[1], m: modifiers(e)});
    };
    for (const c of [screen, display]) {
      c.addEventListener('pointerdown', down);
      c.addEventListener('pointerup', up);
      c.addEventListener('pointercancel', up);
      c.addEventListener('pointermove', move);
      c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    }
    window.addEventListener('keydown', function (e) {
      firstGesture();
      if (e.isComposing || e.keyCode === 229) return;  // the input method has it
      const vk = virtualKey(e);
      lastKey = e.key;
      if (vk) push({t: EVENT.keyDown, k: vk, m: modifiers(e)});
      // In the text field its own input events carry the text, input methods' too.
      const inField = textMode && document.activeElement === textInput;
      const printable = typesText(e);
      if (!inField && printable) pushText(e.key);
      // The keys the program takes are not the browser's as well; the browser keeps
      // its shortcuts with Control or Meta and the function keys but F10.
      const browsers = e.ctrlKey || e.metaKey || (/^F[0-9]+$/.test(e.key) && e.key !== 'F10');
      if (!browsers && (vk || printable) && !(inField && printable)) e.preventDefault();
    });
    window.addEventListener('keyup', function (e) {
      if (e.isComposing || e.keyCode === 229) return;
      const vk = virtualKey(e);
      if (vk) push({t: EVENT.keyUp, k: vk, m: modifiers(e)});
      if (vk === 0x12) e.preventDefault();  // Alt alone opens the program's menu, not the browser's
    });
    textInput.addEventListener('input', function (e) {
      if ((e.inputType === 'insertText' || e.inputType === 'insertReplacementText' ||
           e.inputType === 'insertFromPaste') && e.data) {
        pushText(e.data);
      }
      if (!e.isComposing) textInput.value = '';
    });
    textInput.addEventListener('compositionend', function (e) {
      if (e.data) pushText(e.data);
      textInput.value = '';
    });
    // A phone's keyboard deletes without a key event of its own.
    textInput.addEventListener('beforeinput', function (e) {
      if (e.inputType === 'deleteContentBackward' && lastKey !== 'Backspace') {
        push({t: EVENT.keyDown, k: 0x08, m: 0});
        push({t: EVENT.keyUp, k: 0x08, m: 0});
      }
      lastKey = '';
    });
    window.addEventListener('resize', layout);
    const watchRatio = function () {
      const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      const changed = function () { query.removeEventListener('change', changed); layout(); watchRatio(); };
      query.addEventListener('change', changed);
    };
    watchRatio();
  }

  // Asyncify's runtime takes a block from the heap for the saved stack at every
  // suspension (each wait and sleep) and frees it when the program resumes: the
  // one block is kept instead, so a press, a paint or a tick allocates nothing.
  let keptFree = null;
  function keepAsyncifyBlock() {
    if (typeof Asyncify === 'undefined' || !Asyncify.allocateData) return;
    const HEADER = 12;  // the saved stack's bounds and the function to rewind into
    // The runtime's _free replaces itself by the module's export at its first call:
    // one call first, so that what is wrapped is the export.
    _free(0);
    const free = _free;
    let block = 0;
    Asyncify.allocateData = function () {
      if (!block) block = _malloc(HEADER + Asyncify.StackSize);
      Asyncify.setDataHeader(block, block + HEADER, Asyncify.StackSize);
      Asyncify.setDataRewindFunc(block);
      return block;
    };
    _free = keptFree = function (ptr) {
      if (ptr !== block) free(ptr);
    };
  }
  page.keepsAsyncifyBlock = function () { return keptFree !== null && _free === keptFree; };

  page.open = function (w, h, scale) {
    keepAsyncifyBlock();
    width = w;
    height = h;
    fixedScale = scale;
    screen = document.getElementById('screen');
    screen.width = w;
    screen.height = h;
    screenCtx = screen.getContext('2d', {alpha: false});
    display = document.createElement('canvas');
    display.id = 'scaled';
    display.className = screen.className;
    screen.parentNode.insertBefore(display, screen.nextSibling);
    displayCtx = display.getContext('2d', {alpha: false});
    textCanvas = document.createElement('canvas');
    textCanvas.width = 256;
    textCanvas.height = 64;
    textCtx = textCanvas.getContext('2d', {willReadFrequently: true});
    textInput = document.getElementById('text');
    layout();
    listen();
  };

  page.poll = function (out, text, capacity) {
    const e = queue.shift();
    if (e === undefined) return 0;
    const s = e.s || '';
    const n = Math.min(s.length, capacity);
    HEAP32[(out >> 2) + 0] = e.t;
    HEAP32[(out >> 2) + 1] = e.x || 0;
    HEAP32[(out >> 2) + 2] = e.y || 0;
    HEAP32[(out >> 2) + 3] = e.k || 0;
    HEAP32[(out >> 2) + 4] = e.m || 0;
    HEAP32[(out >> 2) + 5] = n;
    for (let i = 0; i < n; ++i) HEAPU16[(text >> 1) + i] = s.charCodeAt(i);
    return 1;
  };

  // Until an event arrives or ms pass (ms < 0: without limit).
  page.wait = function (ms) {
    if (queue.length) return Promise.resolve();
    return new Promise(function (resolve) {
      let timer = null;
      wake = function () { if (timer !== null) clearTimeout(timer); resolve(); };
      if (ms >= 0) timer = setTimeout(function () { wake = null; resolve(); }, ms);
    });
  };

  // The program waits for input with nothing queued (not in a sleep, not at work).
  page.idle = function () { return wake !== null && queue.length === 0; };

  page.sleep = function (ms) {
    return new Promise(function (resolve) { setTimeout(resolve, ms); });
  };

  // ---- The screen -------------------------------------------------------------------------

  // The changed rectangles of the host's RGBA copy of the screen to the screen
  // canvas. rects: count × (left, top, right, bottom).
  page.present = function (rgba, rects, count) {
    if (!image || imageBuffer !== HEAPU8.buffer || imagePtr !== rgba) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      imageBuffer = HEAPU8.buffer;
      imagePtr = rgba;
    }
    for (let i = 0; i < count; ++i) {
      const l = Math.max(0, HEAP32[(rects >> 2) + 4 * i]);
      const t = Math.max(0, HEAP32[(rects >> 2) + 4 * i + 1]);
      const r = Math.min(width, HEAP32[(rects >> 2) + 4 * i + 2]);
      const b = Math.min(height, HEAP32[(rects >> 2) + 4 * i + 3]);
      if (l >= r || t >= b) continue;
      screenCtx.putImageData(image, 0, 0, l, t, r - l, b - t);
    }
  };

  // A present is on the page: counted, and timed from the press that led to it.
  page.presented = function () {
    if (page.presents++ === 0) page.firstFrameMs = performance.now();
    if (page.pressAt !== undefined) {
      (page.pressToPresent = page.pressToPresent || []).push(performance.now() - page.pressAt);
      page.pressAt = undefined;
    }
  };

  // ---- Text ---------------------------------------------------------------------------------
  // The browser's own text: a family the program names, then faces that cover Latin
  // and Japanese on every common system.

  const STACKS = {
    'Tahoma': 'Tahoma, "DejaVu Sans", Verdana, "Segoe UI", "Noto Sans", "IPAPGothic", "Noto Sans CJK JP", ' +
              '"Hiragino Sans", "Yu Gothic", sans-serif',
    'MS P Gothic': '"MS PGothic", "IPAPGothic", "Noto Sans CJK JP", "Hiragino Sans", "Yu Gothic", "Meiryo", ' +
                   'sans-serif',
  };

  function setFont(familyPtr, size, bold) {
    const family = UTF8ToString(familyPtr);
    const stack = STACKS[family] || ('"' + family.replace(/["\\]/g, '') + '", ' + STACKS['Tahoma']);
    textCtx.font = (bold ? 'bold ' : '') + size + 'px ' + stack;
  }

  page.fontMetrics = function (familyPtr, size, bold, out) {
    setFont(familyPtr, size, bold);
    const m = textCtx.measureText('abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ');
    HEAP32[(out >> 2) + 0] = Math.ceil(m.fontBoundingBoxAscent || size * 0.8);
    HEAP32[(out >> 2) + 1] = Math.ceil(m.fontBoundingBoxDescent || size * 0.2);
    HEAP32[(out >> 2) + 2] = Math.floor((m.width + 26) / 52);
  };

  // Lays out one line and draws its coverage into the text canvas, where textCopy
  // takes it. out = width, height, ascent, advance.
  page.textMeasure = function (familyPtr, size, bold, text, length, out) {
    setFont(familyPtr, size, bold);
    const s = utf16(text, length);
    const m = textCtx.measureText(s);
    const ascent = Math.ceil(m.fontBoundingBoxAscent || size * 0.8);
    const descent = Math.ceil(m.fontBoundingBoxDescent || size * 0.2);
    const advance = Math.ceil(m.width);
    const w = Math.max(1, advance, Math.ceil(m.actualBoundingBoxRight || 0));
    const h = Math.max(1, ascent + descent);
    if (textCanvas.width < w || textCanvas.height < h) {
      const font = textCtx.font;
      textCanvas.width = Math.max(textCanvas.width, w);
      textCanvas.height = Math.max(textCanvas.height, h);
      textCtx.font = font;  // a new size resets the context
    }
    textCtx.clearRect(0, 0, w, h);
    textCtx.fillStyle = '#fff';
    textCtx.textBaseline = 'alphabetic';
    textCtx.fillText(s, 0, ascent);
    textData = textCtx.getImageData(0, 0, w, h).data;
    HEAP32[(out >> 2) + 0] = w;
    HEAP32[(out >> 2) + 1] = h;
    HEAP32[(out >> 2) + 2] = ascent;
    HEAP32[(out >> 2) + 3] = advance;
  };

  page.textCopy = function (alpha, count) {
    const n = Math.min(count, textData ? textData.length >> 2 : 0);
    for (let i = 0; i < n; ++i) HEAPU8[alpha + i] = textData[4 * i + 3];
    textData = null;
  };

  // The text field's keyboard: the hidden input has the focus while the program's
  // edit control has it, so a phone shows its keyboard and input methods compose.
  page.textField = function (focused) {
    textMode = !!focused;
    if (textMode) {
      textInput.value = '';
      textInput.focus({preventScroll: true});
    } else if (document.activeElement === textInput) {
      textInput.blur();
    }
  };

  // ---- Title and icon -----------------------------------------------------------------------

  page.setTitle = function (text, length) { document.title = utf16(text, length); };

  page.setIcon = function (argb, w, h) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const ctx = c.getContext('2d');
    const img = ctx.createImageData(w, h);
    const from = HEAPU32.subarray(argb >> 2, (argb >> 2) + w * h);
    for (let i = 0; i < w * h; ++i) {
      const p = from[i];
      img.data[4 * i] = (p >>> 16) & 255;
      img.data[4 * i + 1] = (p >>> 8) & 255;
      img.data[4 * i + 2] = p & 255;
      img.data[4 * i + 3] = p >>> 24;
    }
    ctx.putImageData(img, 0, 0);
    let link = document.querySelector('link[rel="icon"]');
    if (!link) {
      link = document.createElement('link');
      link.rel = 'icon';
      document.head.appendChild(link);
    }
    link.type = 'image/png';
    link.href = c.toDataURL('image/png');
  };

  // ---- Sound ----------------------------------------------------------------------------------
  // One processor pulls the mixer's frames at the rate of the program's sounds: the
  // context runs at that rate, and Web Audio converts it to the output's with its
  // own band-limited resampler. Browsers start a context only after a gesture: it
  // waits suspended until the first press or key.

  const audioFramesPerPull = 512;  // 64 ms at 8000 Hz

  page.audioAvailable = function () { return window.AudioContext ? 1 : 0; };

  // A new context at rate frames a second in place of any other; the rate it runs at
  // (0 when there is none: the sound is then silent rather than at a wrong pitch).
  page.audioOpen = function (rate) {
    if (audio) audio.close().catch(function () {});
    audio = null;
    audioNode = null;
    try {
      audio = new AudioContext({ sampleRate: rate });
      if (audio.sampleRate !== rate) throw new Error('the context runs at another rate');
      audioNode = audio.createScriptProcessor(audioFramesPerPull, 1, 2);
      audioNode.onaudioprocess = function (e) {
        const left = e.outputBuffer.getChannelData(0);
        const right = e.outputBuffer.getChannelData(1);
        const frames = left.length;
        const at = audioSource && !ABORT ? Module['_tanrok_audio_render'](frames) : 0;
        if (!at) {
          left.fill(0);
          right.fill(0);
          return;
        }
        const samples = HEAP16.subarray(at >> 1, (at >> 1) + 2 * frames);
        let peak = 0;
        for (let i = 0; i < frames; ++i) {
          left[i] = samples[2 * i] / 32768;
          right[i] = samples[2 * i + 1] / 32768;
          peak = Math.max(peak, Math.abs(samples[2 * i]), Math.abs(samples[2 * i + 1]));
        }
        page.audioFrames += frames;
        page.audioPeak = Math.max(page.audioPeak, peak);
      };
      audioNode.connect(audio.destination);
      if (navigator.userActivation && navigator.userActivation.hasBeenActive) firstGesture();
      return Math.round(audio.sampleRate);
    } catch (e) {
      if (audio) audio.close().catch(function () {});
      audio = null;
      audioNode = null;
      return 0;
    }
  };

  page.audioSource = function (present) { audioSource = !!present; };
  page.audioRate = function () { return audio ? audio.sampleRate : 0; };

  // ---- Options and the end ----------------------------------------------------------------------

  // The URL's parameters as NAME\0VALUE\0... in UTF-8; the byte count when out is 0.
  page.parameters = function (out, capacity) {
    let packed = '';
    new URLSearchParams(location.search).forEach(function (value, name) { packed += name + '\0' + value + '\0'; });
    const bytes = new TextEncoder().encode(packed);
    if (out) HEAPU8.set(bytes.subarray(0, Math.min(capacity, bytes.length)), out);
    return bytes.length;
  };

  page.ended = function (linePtr) {
    const line = UTF8ToString(linePtr);
    if (audio) audio.close().catch(function () {});
    audio = null;
    textMode = false;
    document.body.textContent = '';
    const p = document.createElement('p');
    p.id = 'ended';
    p.textContent = line;
    document.body.appendChild(p);
    page.endedLine = line;
  };

  return page;
})();
