// The page's side of the browser host: the picture and its layout, keys and
// focus, gamepads, sound, storage, settings, downloads, the player's own
// TORVEN.RSC and the sentences shown.
// Prepended to the program's script, so it shares its scope (FS, HEAP16...).
// A game that ended starts again by running that script once more: what
// belongs to the page (listeners, sound, layout) is made on the first run
// and outlives the program, and the names it calls (FS, HEAPU8, _web_*) are
// always the newest run's.

Module.page = window.brimwaldPage || (window.brimwaldPage = (function () {
  'use strict';
  const W = 320, H = 200;
  const byId = (id) => document.getElementById(id);
  const canvas = byId('screen');
  const context = canvas.getContext('2d', { alpha: false });
  // The program's picture seen where the program wrote it, without a copy;
  // made again when the memory grows, which leaves the old view empty.
  let image = null;
  // The script that holds the program, run again for a new start.
  const programScript = document.currentScript;
  const stats = {
    frames: 0, firstFrameAt: 0, firstFrame: null,  // the canvas read back at the first present of a run
    audioSamples: 0, audioLoud: 0, recorded: [], stores: 0, storeFailures: 0, downloads: [], runs: 0,
    notices: [],  // the game's notices over the play area, in the order shown
  };
  // loading, running, ended (the player quit) or failed.
  let runtime = 'loading';

  // For the tests: the pixels in which the canvas differs from the program's
  // last picture (-1 before the first).
  stats.offPicture = () => {
    if (!image) return -1;
    const shown = context.getImageData(0, 0, W, H).data, want = image.data;
    let off = 0;
    for (let i = 0; i < shown.length; i += 4)
      if (shown[i] !== want[i] || shown[i + 1] !== want[i + 1] || shown[i + 2] !== want[i + 2]) off++;
    return off;
  };

  // ---- sentences on the page -------------------------------------------------

  // A failure that stops the game: the picture gives way to the sentence.
  function fail(sentence) {
    runtime = 'failed';
    const m = byId('failure');
    m.textContent = sentence;
    m.hidden = false;
    canvas.hidden = true;
    showVeils();
  }

  // A notice that leaves play going; the latest one stays, unless it only
  // reports something done (`passing`), which fades.
  const PASSING_MS = 4000;
  let fadeTimer = 0;
  function say(sentence, passing = false) {
    const n = byId('notice');
    n.textContent = sentence;
    n.classList.remove('faded');
    clearTimeout(fadeTimer);
    if (passing) fadeTimer = setTimeout(() => n.classList.add('faded'), PASSING_MS);
  }

  // ---- the query string as the command line --------------------------------

  // Each pair as "?name=value", never taken for an option: the program knows
  // which words mean something.
  function commandLine() {
    const args = [];
    new URLSearchParams(location.search).forEach((value, key) => args.push('?' + key + '=' + value));
    return args;
  }

  // ---- the picture's place -------------------------------------------------

  // The largest 4:3 picture that fits the stage or, with integer scaling,
  // its largest whole multiple of 320x240 device pixels; centred on whole
  // device pixels, black around it.
  let integer = false;
  function layout() {
    const box = byId('stage').getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const k = Math.floor(Math.min(box.width * dpr / 320, box.height * dpr / 240));
    let w, h;
    if (integer && k >= 1) {
      w = 320 * k / dpr;
      h = 240 * k / dpr;
    } else {
      w = Math.floor(Math.min(box.width, box.height * 4 / 3) * dpr) / dpr;
      h = Math.floor(w * 3 / 4 * dpr) / dpr;
    }
    const left = Math.round((box.width - w) / 2 * dpr) / dpr;
    const top = Math.round((box.height - h) / 2 * dpr) / dpr;
    for (const el of [canvas, byId('away'), byId('title-hint')]) {
      el.style.left = left + 'px';
      el.style.top = top + 'px';
      el.style.width = w + 'px';
      el.style.height = h + 'px';
    }
  }

  function integerScaling(on) {
    integer = on;
    layout();
  }

  // ---- what lies over the picture --------------------------------------------

  let onTitle = false, away = !document.hasFocus(), openPanel = null;

  function showVeils() {
    const playing = runtime === 'running' && !openPanel;
    byId('away').hidden = !(playing && away);
    byId('title-hint').hidden = !(playing && !away && onTitle);
  }

  // The game's screen: 0 play, 1 the title, 2 a key wait, 3 the name entry.
  function scene(screen) {
    onTitle = screen === 1;
    showVeils();
    if (Module.touch) Module.touch.screen(screen);
  }

  // ---- the canvas ----------------------------------------------------------

  function openCanvas() {
    runtime = 'running';
    stats.runs++;
    canvas.hidden = false;
    byId('ended').hidden = true;
    // The sound outlives a run; its buffer is the new program's.
    if (audio && audio.ctx) {
      audio.buffer = _malloc(CHUNK * 2);
      restartSound();
      if (!still) audio.ctx.resume();
    }
    keepScreenshotNumbers();
    if (still) _web_stand_still(1);
    readSettings();
    showVeils();
    if (!openPanel) canvas.focus({ preventScroll: true });
  }

  // `rgba` points at 320x200 pixels already in the canvas's byte order.
  // The program hands over the rows that changed since its last picture;
  // after a picture not drawn (a hidden page) the next is drawn whole.
  let behind = false;
  function show(rgba, top, rows) {
    if (still && hidden()) {
      behind = true;
      return;
    }
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, W * H * 4), W, H);
      behind = true;
    }
    if (behind) top = 0, rows = H;
    behind = false;
    context.putImageData(image, 0, 0, 0, top, W, rows);
    if (stats.frames++ === 0) {
      stats.firstFrameAt = performance.now();
      stats.firstFrame = Array.from(context.getImageData(0, 0, W, H).data);
    }
  }

  // Alt+Enter and the button keep the choice, as on the desktop.
  function toggleFullscreen() {
    const stage = byId('stage');
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      keepFullscreen(false);
      return false;
    }
    if (!stage.requestFullscreen) {
      say('This browser has no fullscreen for pages.');
      return false;
    }
    stage.requestFullscreen().then(() => keepFullscreen(true),
      (e) => say('The browser refused fullscreen: ' + e.message));
    return true;
  }

  function keepFullscreen(on) {
    const value = on ? 'on' : 'off';
    if (runtime === 'running' && setting('fullscreen') !== undefined && setting('fullscreen') !== value)
      change('fullscreen', value);
  }

  // ---- screenshots -------------------------------------------------------------

  // The numbers go on over reloads: the last one is kept, and the names up
  // to it stand taken (empty: the browser's downloads hold the pictures).
  const SHOTS = '/data/screenshots';
  function keepScreenshotNumbers() {
    let last = 0;
    try {
      last = Math.min(9999, parseInt(FS.readFile(SHOTS, { encoding: 'utf8' }), 10) || 0);
    } catch (e) {
      return;
    }
    for (let i = 1; i <= last; i++) {
      const name = 'brimwald-' + String(i).padStart(4, '0') + '.png';
      if (!FS.analyzePath(name).exists) FS.writeFile(name, new Uint8Array(0));
    }
  }

  function download(name) {
    const bytes = FS.readFile(name);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    FS.writeFile(name, new Uint8Array(0));
    const number = parseInt(name.replace(/\D/g, ''), 10);
    if (number) {
      FS.writeFile(SHOTS, String(number));
      store();
    }
    stats.downloads.push(name);
    say('wrote ' + name, true);
  }

  // ---- keys ----------------------------------------------------------------

  // KeyboardEvent.code to the USB usage numbers that the desktop's scancode
  // table is indexed by.
  const USAGE = {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53,
    Comma: 54, Period: 55, Slash: 56, CapsLock: 57, ScrollLock: 71, Insert: 73, Home: 74,
    PageUp: 75, Delete: 76, End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81,
    ArrowUp: 82, NumLock: 83, NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86,
    NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98, NumpadDecimal: 99,
    ControlLeft: 224, ShiftLeft: 225, AltLeft: 226, ControlRight: 228, ShiftRight: 229, AltRight: 230,
  };
  for (let i = 0; i < 26; i++) USAGE['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; i++) USAGE['Digit' + i] = 29 + i;
  USAGE.Digit0 = 39;
  for (let i = 1; i <= 12; i++) USAGE['F' + i] = 57 + i;
  for (let i = 1; i <= 9; i++) USAGE['Numpad' + i] = 88 + i;
  const CODE_OF_USAGE = {};
  for (const [code, usage] of Object.entries(USAGE)) CODE_OF_USAGE[usage] = code;

  // Keys the browser keeps: reload, its own fullscreen, and Tab, which
  // reaches the page's buttons. Of the Ctrl chords only the game's own are
  // taken from the browser, and of the Alt chords only Alt+Enter.
  const BROWSER_KEYS = new Set(['F5', 'F11', 'Tab']);
  const GAME_CHORDS = new Set(['KeyS', 'KeyP', 'KeyQ']);
  const MODIFIERS = new Set(['ControlLeft', 'ControlRight', 'ShiftLeft', 'ShiftRight', 'AltLeft', 'AltRight',
    'MetaLeft', 'MetaRight']);
  const held = new Set();

  // A focused control keeps the keys that work it.
  const CONTROL_KEYS = new Set(['Space', 'Enter', 'NumpadEnter', 'ArrowUp', 'ArrowDown']);
  const control = (el) => el && el.closest && el.closest('button, input, select, textarea, a, .panel');

  function browserChord(e) {
    if (MODIFIERS.has(e.code)) return false;
    if (e.metaKey) return true;
    if (e.ctrlKey && !GAME_CHORDS.has(e.code)) return true;
    return e.altKey && e.code !== 'Enter' && e.code !== 'NumpadEnter';
  }

  function onKey(e) {
    const down = e.type === 'keydown';
    if (openPanel) {
      if (down && e.code === 'Escape') {
        e.preventDefault();
        closePanel();
      }
      return;
    }
    if (BROWSER_KEYS.has(e.code)) return;
    if (runtime === 'ended') {
      if (down && !e.repeat && !MODIFIERS.has(e.code) && !browserChord(e)) {
        e.preventDefault();
        restart();
      }
      return;
    }
    if (runtime !== 'running') return;
    const usage = USAGE[e.code];
    if (usage === undefined) return;
    if (down && control(e.target)) {
      if (CONTROL_KEYS.has(e.code)) return;
      canvas.focus({ preventScroll: true });
    }
    if (down) {
      startAudio();
      wantFullscreen();
    }
    if (down) held.add(usage); else held.delete(usage);
    const used = _web_key(usage, down ? 1 : 0, e.repeat ? 1 : 0, e.altKey ? 1 : 0, e.ctrlKey ? 1 : 0);
    if (used && !browserChord(e)) e.preventDefault();
  }

  // A key held while the page loses the keyboard would stay down for good.
  function releaseAll() {
    if (runtime === 'running') for (const usage of held) _web_key(usage, 0, 0, 0, 0);
    held.clear();
  }

  // The key name the player's own keyboard shows for a usage, where the
  // browser tells the layout; else the settings file's name.
  let layoutMap = null;
  function keyLabel(usage) {
    const code = CODE_OF_USAGE[usage];
    const shown = layoutMap && code && /^(Key|Digit|Minus|Equal|Bracket|Backslash|Semicolon|Quote|Backquote|Comma|Period|Slash)/.test(code)
      ? layoutMap.get(code) : null;
    if (shown && shown.trim().length === 1) return shown.toUpperCase();
    const name = typeof _web_key_name === 'function' ? UTF8ToString(_web_key_name(usage)) : '';
    return (name || code || '?').replace(/^Keypad(\d)$/, 'Keypad $1');
  }

  // ---- the game's sleep ------------------------------------------------------

  // The game sleeps to its next deadline; any input it is given ends the
  // sleep. A gamepad says nothing until it is polled: while one is there the
  // sleep is cut to the polls' spacing.
  let wakeGame = null;
  function sleep(ms) {
    if (padsSeen && ms > PAD_POLL_MS) ms = PAD_POLL_MS;
    return new Promise((resolve) => {
      const timer = setTimeout(done, ms);
      function done() {
        clearTimeout(timer);
        wakeGame = null;
        resolve();
      }
      wakeGame = done;
    });
  }
  function wake() {
    if (wakeGame) wakeGame();
  }

  // ---- gamepads --------------------------------------------------------------

  // The standard layout's buttons as the desktop's button numbers (south,
  // east, west, north, back, guide, start, sticks, shoulders, d-pad); -1: none.
  const STANDARD_BUTTONS = [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5];
  const PAD_POLL_MS = 8;
  const pads = [];
  let lastPadPoll = 0;
  // Browsers show a page no gamepad before one announces itself; until then
  // the game's polls skip the look.
  let padsSeen = false;
  window.addEventListener('gamepadconnected', () => { padsSeen = true; });

  function pollGamepads() {
    if (!padsSeen || !navigator.getGamepads) return;
    const now = performance.now();
    if (now - lastPadPoll < PAD_POLL_MS) return;
    lastPadPoll = now;
    const list = navigator.getGamepads();
    for (let i = 0; i < list.length || i < pads.length; i++) {
      const p = list[i], id = i + 1;
      if (!p || !p.connected) {
        if (pads[i]) _web_gamepad_removed(id);
        pads[i] = null;
        continue;
      }
      const was = pads[i] || (pads[i] = { buttons: [], axes: [0, 0] });
      // Only the standard layout says which button is which; any pad's
      // first two axes are its stick.
      if (p.mapping === 'standard') {
        for (let b = 0; b < p.buttons.length && b < STANDARD_BUTTONS.length; b++) {
          const down = !!p.buttons[b].pressed;
          if (down === !!was.buttons[b]) continue;
          was.buttons[b] = down;
          if (STANDARD_BUTTONS[b] >= 0) _web_gamepad_button(id, STANDARD_BUTTONS[b], down ? 1 : 0);
        }
      }
      for (let a = 0; a < 2 && a < p.axes.length; a++) {
        let v = Number(p.axes[a]);
        if (!Number.isFinite(v)) v = 0;
        const value = Math.round(Math.max(-1, Math.min(1, v)) * 32767);
        if (value === was.axes[a]) continue;
        was.axes[a] = value;
        _web_gamepad_axis(id, a, value);
      }
    }
  }

  // ---- sound -----------------------------------------------------------------

  // Browsers refuse sound before the player's first key or click. The
  // desktop's tone player, in the program, makes the samples on the page's
  // thread; an AudioWorklet plays them from a queue that it asks to have kept
  // AHEAD samples long, so that the sound goes on while the game works or
  // waits. A page from the disk is not cross-origin isolated and has no
  // SharedArrayBuffer: the samples go through the worklet's message port.
  const CHUNK = 1024;  // samples made by one call into the program
  const AHEAD = 4096;  // about 85 ms at 48 kHz
  const PROCESSOR = `
    class ToneOutput extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.ahead = options.processorOptions.ahead;
        this.chunks = [];
        this.at = 0;
        this.queued = 0;
        this.asked = 0;
        this.recordNext = 0;
        this.record = null;
        this.port.onmessage = (e) => this.take(e.data);
      }
      take(m) {
        if (m.record) {
          this.recordNext = m.record;
          return;
        }
        // A new sound replaces what was queued of the old one.
        if (m.clear) {
          this.chunks = [];
          this.at = 0;
          this.queued = 0;
          if (this.recordNext) this.record = { out: new Int16Array(this.recordNext), n: 0 };
          this.recordNext = 0;
        }
        if (m.answer) this.asked = Math.max(0, this.asked - m.samples.length);
        this.chunks.push(m.samples);
        this.queued += m.samples.length;
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        let i = 0;
        // What the queue lacks is silence, as an audio device's underrun.
        while (i < out.length && this.chunks.length) {
          const c = this.chunks[0];
          const n = Math.min(out.length - i, c.length - this.at);
          for (let k = 0; k < n; k++) out[i + k] = c[this.at + k] / 32768;
          if (this.record) {
            const r = this.record, m = Math.min(n, r.out.length - r.n);
            r.out.set(c.subarray(this.at, this.at + m), r.n);
            r.n += m;
            if (r.n === r.out.length) {
              this.port.postMessage({ recorded: r.out });
              this.record = null;
            }
          }
          i += n;
          this.at += n;
          if (this.at === c.length) {
            this.chunks.shift();
            this.at = 0;
          }
        }
        this.queued -= i;
        const want = this.ahead - this.queued - this.asked;
        if (want >= ${CHUNK}) {
          this.asked += want;
          this.port.postMessage({ want });
        }
        return true;
      }
    }
    registerProcessor('tone-output', ToneOutput);`;
  let audio = null;

  function makeSamples(n) {
    const out = new Int16Array(n);
    // Between runs the program makes nothing: silence.
    if (!audio.buffer || runtime !== 'running') return out;
    let loud = 0;
    for (let done = 0; done < n;) {
      const k = Math.min(CHUNK, n - done);
      _web_audio_fill(audio.buffer, k, audio.rate);
      const s = HEAP16.subarray(audio.buffer >> 1, (audio.buffer >> 1) + k);
      out.set(s, done);
      for (let i = 0; i < k; i++) if (s[i] !== 0) loud++;
      done += k;
    }
    stats.audioSamples += n;
    stats.audioLoud += loud;
    return out;
  }

  // Called by the program when a new sound replaced the old one, or it was
  // stopped; the worklet drops what it queued and plays from the new start
  // once the game next sleeps.
  let restartDue = false;
  function restartSound() {
    if (restartDue || !audio || !audio.port) return;
    restartDue = true;
    queueMicrotask(() => {
      restartDue = false;
      if (!audio || !audio.port) return;
      const s = makeSamples(AHEAD);
      audio.port.postMessage({ clear: true, samples: s }, [s.buffer]);
    });
  }

  // A page served without TLS from another host gets no AudioWorklet; there
  // the deprecated processor on the page's thread plays instead.
  function startScriptProcessor(ctx) {
    const node = ctx.createScriptProcessor(CHUNK, 0, 1);
    node.onaudioprocess = (e) => {
      const out = e.outputBuffer.getChannelData(0);
      const s = makeSamples(Math.min(out.length, CHUNK));
      for (let i = 0; i < s.length; i++) out[i] = s[i] / 32768;
    };
    node.connect(ctx.destination);
    audio.node = node;
  }

  function startWorklet(ctx) {
    // A data: URL, since a page from the disk has an opaque origin, from
    // which a blob: URL's module would not load.
    const url = 'data:text/javascript,' + encodeURIComponent(PROCESSOR);
    ctx.audioWorklet.addModule(url).then(() => {
      if (!audio || audio.ctx !== ctx) return;  // the game ended meanwhile
      const node = new AudioWorkletNode(ctx, 'tone-output',
        { numberOfInputs: 0, outputChannelCount: [1], processorOptions: { ahead: AHEAD } });
      node.port.onmessage = (e) => {
        if (!audio || audio.node !== node) return;
        if (e.data.want) {
          const s = makeSamples(e.data.want);
          node.port.postMessage({ samples: s, answer: true }, [s.buffer]);
        }
        if (e.data.recorded) stats.recorded.push(Array.from(e.data.recorded));
      };
      node.connect(ctx.destination);
      audio.node = node;
      audio.port = node.port;
    }, (e) => say('The browser refused the game\'s sound: ' + e.message));
  }

  function startAudio() {
    if (audio) {
      if (audio.ctx && !still) audio.ctx.resume();
      return;
    }
    audio = {};
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      say('This browser has no Web Audio: the game plays without sound.');
      return;
    }
    let ctx;
    try {
      ctx = new Context({ sampleRate: 48000 });
    } catch (e) {
      ctx = new Context();
    }
    // The buffer is the running program's: a new start makes another.
    audio = { ctx, buffer: runtime === 'running' ? _malloc(CHUNK * 2) : 0, rate: ctx.sampleRate | 0 };
    stats.audioRate = audio.rate;
    if (ctx.audioWorklet && typeof AudioWorkletNode === 'function') startWorklet(ctx);
    else startScriptProcessor(ctx);
    if (!still) ctx.resume();
    else ctx.suspend();
  }

  // For the tests: the next `n` samples the worklet plays from the next new sound.
  function recordNextSound(n) {
    if (audio && audio.port) audio.port.postMessage({ record: n });
    return !!(audio && audio.port);
  }

  // ---- standing still ------------------------------------------------------------

  // A hidden tab, or a panel over the picture: the game's clock stops, its
  // sleeps last, the sound is suspended and nothing is drawn.
  let still = false, pageHidden = false, watchTimer = 0;
  const hidden = () => document.visibilityState === 'hidden' || pageHidden;

  function standStill() {
    const now = hidden() || openPanel !== null;
    if (hidden()) away = true;
    if (now !== still) {
      still = now;
      if (runtime === 'running') _web_stand_still(still ? 1 : 0);
      if (audio && audio.ctx) {
        if (still) audio.ctx.suspend();
        else audio.ctx.resume();
      }
      if (still) releaseAll();
    }
    // A hidden tab has nothing to store: the watch wakes it no more.
    if (hidden() && watchTimer) {
      clearInterval(watchTimer);
      watchTimer = 0;
    } else if (!hidden() && !watchTimer) {
      watchTimer = setInterval(watchFiles, 500);
    }
    showVeils();
  }

  // ---- storage -----------------------------------------------------------------

  // Pages opened from the disk share one origin, so each page keeps its
  // storage under a name of its own address.
  const DATA = '/data', SCORES = '/data/score.dat', SETTINGS = '/data/brimwald.ini', OWN = '/data/own-assets';
  function storageName() {
    const where = location.protocol + '//' + location.host + location.pathname.replace(/\/index\.html$/, '/');
    let h = 0x811c9dc5;
    for (let i = 0; i < where.length; i++) h = Math.imul(h ^ where.charCodeAt(i), 0x01000193) >>> 0;
    return '/brimwald-' + h.toString(16).padStart(8, '0');
  }

  let storageWorks = true, syncing = false, syncAgain = false, seen = {};
  // The saves beside score.dat (F2, a quit in play), stored as it is.
  const CONTINUE = '/data/continue.dat';
  const SAVES = ['/data/quicksave.dat', CONTINUE];

  // A page closing does not wait for the browser's storage, which IDBFS
  // writes in several steps: the game kept as the page went away was lost.
  // Then it also goes into localStorage, which is written at once, and the
  // next start puts it into /data before the game looks ('' when none was).
  const handOverName = () => 'brimwald-kept-game' + storageName();
  function handOver() {
    let text = '';
    try {
      const bytes = FS.readFile(CONTINUE);
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      text = btoa(text);
    } catch (e) {
      text = '';
    }
    try {
      localStorage.setItem(handOverName(), text);
    } catch (e) {
      // No room or no localStorage: the browser's storage may still get it.
    }
  }
  function dropHandOver() {
    try {
      localStorage.removeItem(handOverName());
    } catch (e) {
      // Nothing was handed over where there is no localStorage.
    }
  }
  function takeOver() {
    let text = null;
    try {
      text = localStorage.getItem(handOverName());
      localStorage.removeItem(handOverName());
    } catch (e) {
      return;
    }
    if (text === null) return;
    try {
      if (text) {
        const raw = atob(text), bytes = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
        FS.writeFile(CONTINUE, bytes);
      } else if (modified(CONTINUE)) {
        FS.unlink(CONTINUE);
      }
    } catch (e) {
      return;
    }
    store();
  }

  function mountStorage() {
    storageWorks = true;
    syncing = false;
    const kept = storageName();
    FS.mkdir(kept);
    try {
      FS.mount(IDBFS, {}, kept);
    } catch (e) {
      storageWorks = false;
    }
    FS.symlink(kept, DATA);
    addRunDependency('storage');
    const ready = (err) => {
      if (err) {
        storageWorks = false;
        say('The browser refuses its storage: high scores last only until the page closes.');
      }
      takeOver();
      seen = { [SCORES]: modified(SCORES), [SETTINGS]: modified(SETTINGS) };
      for (const path of SAVES) seen[path] = modified(path);
      removeRunDependency('storage');
    };
    if (!storageWorks) return ready('no IndexedDB');
    try {
      FS.syncfs(true, ready);
    } catch (e) {
      ready(e);
    }
  }

  function modified(path) {
    try {
      return FS.stat(path).mtime.getTime();
    } catch (e) {
      return 0;
    }
  }

  // Writes what changed in /data into the browser's storage, then calls
  // `then` with the error, if any. A refused write leaves what the storage
  // held before, and is tried again with the next change.
  let waiting = [];
  function store(then) {
    if (then) waiting.push(then);
    if (!storageWorks) {
      const callbacks = waiting;
      waiting = [];
      callbacks.forEach((f) => f('no storage'));
      return;
    }
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    const callbacks = waiting;
    waiting = [];
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        stats.storeFailures++;
        say('The browser refused to keep the high scores; the table it kept before stays.');
      } else {
        stats.stores++;
      }
      callbacks.forEach((f) => f(err));
      if (syncAgain || waiting.length) {
        syncAgain = false;
        store();
      }
    });
  }

  // The game writes score.dat whenever a name was entered, brimwald.ini
  // whenever a setting changed, and its saves beside them (F2, a quit in
  // play, a game continued or finished); the page notices and stores them.
  function watchFiles() {
    if (runtime !== 'running' || hidden()) return;
    let changed = false;
    for (const path of [SCORES, SETTINGS, ...SAVES]) {
      const m = modified(path);
      if (m !== seen[path]) {
        seen[path] = m;
        changed = true;
      }
    }
    if (changed) store();
  }

  // ---- settings ----------------------------------------------------------------

  // Strings into the program's memory for one call.
  function withStrings(strings, call) {
    const pointers = strings.map((s) => {
      const size = lengthBytesUTF8(s) + 1;
      const p = _malloc(size);
      stringToUTF8(s, p, size);
      return p;
    });
    try {
      return call(...pointers);
    } finally {
      pointers.forEach((p) => _free(p));
    }
  }

  // The kept settings as brimwald.ini holds them: each setting with the
  // comment line above it.
  let settingRows = [];
  function readSettings() {
    settingRows = [];
    let comment = '';
    for (const line of UTF8ToString(_web_settings_text()).split('\n')) {
      const m = /^\s*([a-z_]+)\s*=\s*(.*?)\s*$/.exec(line);
      if (line.startsWith('#')) comment = line.replace(/^#\s*/, '');
      else if (m) settingRows.push({ name: m[1], value: m[2], comment });
      else comment = '';
    }
    showKeysLine();
  }

  const setting = (name) => (settingRows.find((r) => r.name === name) || {}).value;
  const usageOfName = (name) => {
    for (const usage of Object.keys(CODE_OF_USAGE))
      if (UTF8ToString(_web_key_name(Number(usage))).toLowerCase() === String(name).toLowerCase()) return Number(usage);
    return 0;
  };

  function change(name, value) {
    if (runtime !== 'running') return 'The settings change while the game runs.';
    const said = withStrings([name, value], (n, v) => UTF8ToString(_web_change_setting(n, v)));
    if (!said) {
      FS.writeFile(SETTINGS, UTF8ToString(_web_settings_text()));
      seen[SETTINGS] = modified(SETTINGS);
      store();
    }
    readSettings();
    return said;
  }

  function showKeysLine() {
    const k = (name) => keyLabel(usageOfName(setting(name)));
    const c = (code) => 'Ctrl+' + keyLabel(USAGE[code]);
    byId('keys').textContent = byId('guide-keys').textContent = `${k('key_left')} and ${k('key_right')} walk, ${k('key_jump')} jumps, ` +
      `${k('key_door')} goes through a door, ${k('key_fire')} fires, ${k('key_fire_up')} fires upward, ` +
      `${k('key_bomb')} drops a bomb; ${c('KeyP')} pauses, F1 helps, ${c('KeyS')} sound, ${c('KeyQ')} quits; ` +
      (setting('key_quick_save') ? `${k('key_quick_save')} saves, ${k('key_quick_load')} loads, ` +
        `${k('key_rewind')} held rewinds; ` : '') +
      'F4 timer, F6, F8, F9 modes; Alt+Enter fullscreen, F12 screenshot.';
  }

  // The page's size is the browser's: no window or display to choose.
  const PAGE_SKIPS = new Set(['window', 'display']);
  const PAGE_MEANINGS = {
    integer_scaling: 'Only whole multiples of the picture (sharp pixels, black borders).',
    fullscreen: 'Fullscreen from the first key or click, on or off; Alt+Enter switches.',
  };
  let capturing = null;

  function buildPanel() {
    const rows = byId('setting-rows');
    rows.textContent = '';
    for (const r of settingRows) {
      if (PAGE_SKIPS.has(r.name)) continue;
      const tr = document.createElement('tr');
      const label = document.createElement('td');
      label.textContent = PAGE_MEANINGS[r.name] || r.comment || r.name;
      const cell = document.createElement('td');
      let input;
      const choices = r.value === 'on' || r.value === 'off' ? ['on', 'off']
        : r.value === 'IMPROVED' || r.value === 'ORIGINAL' ? ['IMPROVED', 'ORIGINAL'] : null;
      if (r.name.startsWith('key_')) {
        input = document.createElement('button');
        input.type = 'button';
        input.textContent = keyLabel(usageOfName(r.value));
        input.addEventListener('click', () => {
          capturing = r.name;
          input.textContent = 'press a key';
          byId('panel-said').textContent = 'Press the key for this action, or Escape to keep ' + r.value + '.';
        });
      } else if (choices) {
        input = document.createElement('select');
        for (const v of choices) input.add(new Option(v, v, false, v === r.value));
        input.addEventListener('change', () => panelChange(r.name, input.value));
      } else {
        input = document.createElement('input');
        input.type = /^\d+$/.test(r.value) ? 'number' : 'text';
        input.value = r.value;
        input.addEventListener('change', () => panelChange(r.name, input.value));
      }
      input.id = 'setting-' + r.name;
      input.setAttribute('aria-label', r.name);
      cell.appendChild(input);
      tr.append(label, cell);
      rows.appendChild(tr);
    }
    // The page's own row: vibration, which only touch play has.
    if (Module.touch) rows.appendChild(Module.touch.panelRow());
  }

  function panelChange(name, value) {
    const said = change(name, value);
    buildPanel();
    byId('panel-said').textContent = said || name + ' = ' + value + ', kept.';
    const again = byId('setting-' + name);
    if (again) again.focus();
  }

  // The panel's key capture comes before everything else.
  function onCapture(e) {
    if (!capturing || e.type !== 'keydown') return;
    e.preventDefault();
    e.stopImmediatePropagation();
    const name = capturing;
    capturing = null;
    if (e.code === 'Escape') {
      buildPanel();
      byId('panel-said').textContent = '';
      byId('setting-' + name).focus();
      return;
    }
    const usage = USAGE[e.code];
    const keyName = usage && runtime === 'running' ? UTF8ToString(_web_key_name(usage)) : '';
    if (!keyName) {
      buildPanel();
      byId('panel-said').textContent = 'The game keeps that key for itself; choose another.';
      byId('setting-' + name).focus();
      return;
    }
    panelChange(name, keyName);
  }

  function showPanel(id) {
    if (openPanel) closePanel();
    if (id === 'panel') {
      if (runtime === 'running') readSettings();
      buildPanel();
      byId('panel-said').textContent = runtime === 'running' ? '' : 'The settings change while the game runs.';
    }
    openPanel = byId(id);
    openPanel.hidden = false;
    byId('stage').classList.add('covered');
    releaseAll();
    standStill();
    const first = openPanel.querySelector('select, input, button');
    if (first) first.focus();
  }

  function closePanel() {
    if (!openPanel) return;
    capturing = null;
    openPanel.hidden = true;
    openPanel = null;
    byId('stage').classList.remove('covered');
    standStill();
    canvas.focus({ preventScroll: true });
  }

  // Fullscreen kept as a setting: a page may enter it only from a key or a click.
  let fullscreenAsked = false;
  function wantFullscreen() {
    if (fullscreenAsked || runtime !== 'running') return;
    fullscreenAsked = true;
    if (setting('fullscreen') === 'on' && !document.fullscreenElement && byId('stage').requestFullscreen)
      byId('stage').requestFullscreen().catch(() => {});
  }

  // A page hidden for good during a game keeps it, as closing the window does.
  function keepGame() {
    if (runtime !== 'running') return;
    _web_keep_game();
    for (const path of SAVES) seen[path] = modified(path);
    handOver();
    store();
  }

  // ---- the player's own assets ---------------------------------------------

  function removeTree(path) {
    const st = FS.stat(path);
    if (FS.isDir(st.mode)) {
      for (const name of FS.readdir(path))
        if (name !== '.' && name !== '..') removeTree(path + '/' + name);
      FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  }

  // `kept`: the player's own assets are in the storage, playing or not.
  function usingAssets(own, kept) {
    byId('open-assets').hidden = !kept;
    byId('assets-line').textContent = own ? 'Playing your own assets.' : 'Playing the open assets.';
  }

  // The page starts again on what the storage now holds; a refusal leaves
  // it as it was and says so in `refused`.
  function reloadAfterStore(sentence, refused) {
    store((err) => {
      if (err) {
        refused();
        return;
      }
      say(sentence);
      setTimeout(() => location.reload(), 400);
    });
  }

  // Nothing leaves the page: the file is read here and extracted here.
  function extractChosen(file) {
    file.arrayBuffer().then((buffer) => extractBytes(file.name, new Uint8Array(buffer)),
                            (e) => say('cannot read ' + file.name + ': ' + e.message));
  }

  function extractBytes(fileName, bytes) {
    if (runtime !== 'running') {
      say('Start the game again, then choose the file.');
      return;
    }
    // Under its own name, so that the sentences name it as the player knows it.
    const name = fileName.replace(/[\/\\]/g, '_') || 'TORVEN.RSC';
    FS.writeFile(name, bytes);
    // Called directly, not through ccall, which takes the sleeping game's
    // pending wake-up for this call's and hands back a promise.
    const ok = _malloc(4);
    const sentence = withStrings([name], (path) => UTF8ToString(_web_extract(path, ok)));
    const written = HEAP32[ok >> 2] !== 0;
    _free(ok);
    FS.unlink(name);
    if (!written) {
      say(sentence);
      return;
    }
    reloadAfterStore(sentence, () => {
      // Whatever part of the folder the storage took is dropped with it.
      removeTree(OWN);
      store();
      say('Your own assets were written, but the browser refused to keep them; the open assets play on.');
    });
  }

  function backToOpenAssets() {
    if (FS.analyzePath(OWN).exists) removeTree(OWN);
    reloadAfterStore('Back to the open assets.', () =>
      say('The browser refused to forget your own assets; they come back when the page is reloaded.'));
  }

  // ---- the end of a game, and a new start ------------------------------------

  // A game that ended makes no more sound, even mid-tune.
  function ended(status) {
    if (audio && audio.ctx) {
      audio.ctx.suspend();
      audio.buffer = 0;
    }
    releaseAll();
    if (status !== 0 || runtime === 'failed') {
      if (runtime !== 'failed') runtime = 'failed';
      showVeils();
      return;
    }
    runtime = 'ended';
    store();
    canvas.hidden = true;
    const m = byId('ended');
    m.textContent = 'The game has ended. Press a key, click or tap to play again.';
    m.hidden = false;
    showVeils();
  }

  // The program's script runs again, on what the storage holds.
  let restarting = false;
  function restart() {
    if (restarting) return;
    restarting = true;
    startAudio();
    byId('ended').hidden = true;
    store(() => {
      runtime = 'loading';
      restarting = false;
      window.Module = {};
      // The one name the program's script declares without a value, so that
      // running it again would keep the old run's: then main would not run.
      window.calledRun = false;
      const again = document.createElement('script');
      again.textContent = programScript.textContent;
      document.body.appendChild(again);
      again.remove();
    });
  }

  // ---- one run of the program ---------------------------------------------------

  function beginRun() {
    runtime = 'loading';
    if (audio) audio.buffer = 0;
    fullscreenAsked = false;
    stats.frames = 0;
    stats.firstFrame = null;
    Module.arguments = commandLine();
    // After the embedded files' own step, which the packager queued first.
    (Module.preRun = Module.preRun || []).push(mountStorage);
    Module.print = (text) => console.log(text);
    Module.printErr = (text) => console.error(text);
    Module.onAbort = (what) => {
      ended(1);
      if (typeof WebAssembly !== 'object') fail('This browser cannot run WebAssembly, which the game needs.');
      else fail('The game stopped: ' + what);
    };
    Module.onExit = ended;
  }

  // ---- the page's listeners, once ------------------------------------------------

  function wire() {
    // The game ends with exit(), which throws ExitStatus to leave the program;
    // woken from its sleep by a promise, or from a file's sync by the browser's
    // storage, that throw arrives here, where it is the end Module.onExit
    // already saw, not an error (as Emscripten's own timers treat it).
    window.addEventListener('unhandledrejection', (e) => {
      if (e.reason instanceof ExitStatus) e.preventDefault();
    });
    window.addEventListener('error', (e) => {
      if (e.error instanceof ExitStatus) e.preventDefault();
    });
    document.addEventListener('keydown', onCapture, true);
    document.addEventListener('keydown', onKey);
    document.addEventListener('keyup', onKey);
    window.addEventListener('blur', () => {
      releaseAll();
      away = true;
      showVeils();
    });
    window.addEventListener('focus', () => {
      away = false;
      showVeils();
    });
    document.addEventListener('visibilitychange', standStill);
    window.addEventListener('pagehide', () => {
      pageHidden = true;
      standStill();
    });
    window.addEventListener('pageshow', (e) => {
      pageHidden = false;
      standStill();
      // Back from the browser's cache: this page's /data is the newest again.
      if (e.persisted) dropHandOver();
    });
    // A click or tap on the picture is a key on the title: it starts the
    // sound and the game at once.
    document.addEventListener('pointerdown', (e) => {
      away = false;
      if (control(e.target)) return;
      if (runtime === 'ended') {
        restart();
        return;
      }
      if (runtime !== 'running') return;
      startAudio();
      wantFullscreen();
      canvas.focus({ preventScroll: true });
      // A finger's tap is touch.js's, which answers the title with Enter itself.
      if (onTitle && e.pointerType !== 'touch' && byId('stage').contains(e.target)) {
        _web_key(USAGE.Enter, 1, 0, 0, 0);
        _web_key(USAGE.Enter, 0, 0, 0, 0);
      }
      showVeils();
    });
    // Buttons give the keys back to the game once they did their work.
    const button = (id, work) => byId(id).addEventListener('click', () => {
      startAudio();
      work();
      if (!openPanel) canvas.focus({ preventScroll: true });
    });
    button('fullscreen', toggleFullscreen);
    button('guide-open', () => showPanel('guide'));
    button('settings', () => showPanel('panel'));
    button('guide-close', closePanel);
    button('panel-close', closePanel);
    const chooser = byId('rsc-file');
    button('own-assets', () => chooser.click());
    chooser.addEventListener('change', () => {
      if (chooser.files.length) extractChosen(chooser.files[0]);
      chooser.value = '';
      canvas.focus({ preventScroll: true });
    });
    chooser.addEventListener('cancel', () => canvas.focus({ preventScroll: true }));
    button('open-assets', backToOpenAssets);
    new ResizeObserver(layout).observe(byId('stage'));
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', () => {
      layout();
      // Leaving it by the browser's own key is the player's choice too.
      if (!document.fullscreenElement) keepFullscreen(false);
    });
    if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
      navigator.keyboard.getLayoutMap().then((map) => {
        layoutMap = map;
        if (runtime === 'running') showKeysLine();
      }, () => {});
    }
    layout();
    standStill();
    window.addEventListener('pagehide', keepGame);
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();

  return {
    openCanvas, show, fail, say, toggleFullscreen, download, pollGamepads, sleep, wake, restartSound,
    recordNextSound, usingAssets, scene, integerScaling, stats, store, beginRun, layout, startAudio, showPanel,
    usage: USAGE,  // for touch.js, whose keys are the keyboard's
    state: () => UTF8ToString(_web_debug_state()),
  };
})());
Module.page.beginRun();
