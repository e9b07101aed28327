// The page's side of the browser host: the canvas, keys, gamepads, sound,
// storage, downloads, the player's own TORVEN.RSC and the sentences shown.
// Prepended to the program's script, so it shares its scope (FS, HEAP16...).

Module.page = (function () {
  'use strict';
  const W = 320, H = 200;
  const byId = (id) => document.getElementById(id);
  let canvas = null, context = null, image = null;
  const stats = {
    frames: 0, firstFrameAt: 0, firstFrame: null,  // the canvas read back at the first present
    audioSamples: 0, audioLoud: 0, recorded: [], stores: 0, storeFailures: 0, downloads: [],
  };

  // ---- sentences on the page -------------------------------------------------

  // A failure that stops the game: the canvas gives way to the sentence.
  function fail(sentence) {
    const m = byId('failure');
    m.textContent = sentence;
    m.hidden = false;
    byId('stage').hidden = true;
  }

  // A notice that leaves play going; the latest one stays.
  function say(sentence) {
    byId('notice').textContent = sentence;
  }

  // ---- the query string as the command line --------------------------------

  // ?original and ?fps=60 stand for --original and --fps 60; anything else
  // goes through as an option too, for the program to refuse as it would.
  function commandLine() {
    const args = [];
    new URLSearchParams(location.search).forEach((value, key) => {
      args.push('--' + key);
      if (value !== '') args.push(value);
    });
    return args;
  }

  // ---- the canvas ----------------------------------------------------------

  function openCanvas() {
    canvas = byId('screen');
    context = canvas.getContext('2d', { alpha: false });
    image = context.createImageData(W, H);
    canvas.focus();
  }

  // `rgba` points at 320x200 pixels already in the canvas's byte order.
  function show(rgba) {
    image.data.set(HEAPU8.subarray(rgba, rgba + W * H * 4));
    context.putImageData(image, 0, 0);
    if (stats.frames++ === 0) {
      stats.firstFrameAt = performance.now();
      stats.firstFrame = Array.from(context.getImageData(0, 0, W, H).data);
    }
  }

  function toggleFullscreen() {
    const stage = byId('stage');
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return false;
    }
    if (!stage.requestFullscreen) {
      say('This browser has no fullscreen for pages.');
      return false;
    }
    stage.requestFullscreen().catch((e) => say('The browser refused fullscreen: ' + e.message));
    return true;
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
    stats.downloads.push(name);
    say('wrote ' + name);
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

  // Keys the browser keeps: reload, its own fullscreen. Of the Ctrl chords
  // only the game's own are taken from the browser.
  const BROWSER_KEYS = new Set(['F5', 'F11']);
  const GAME_CHORDS = new Set(['KeyS', 'KeyP', 'KeyQ']);
  const held = new Set();

  function onKey(e) {
    const usage = USAGE[e.code];
    if (usage === undefined) return;
    const down = e.type === 'keydown';
    startAudio();
    if (!BROWSER_KEYS.has(e.code) && !((e.ctrlKey || e.metaKey) && down && !GAME_CHORDS.has(e.code)))
      e.preventDefault();
    if (down) held.add(usage); else held.delete(usage);
    _web_key(usage, down ? 1 : 0, e.repeat ? 1 : 0, e.altKey ? 1 : 0, e.ctrlKey ? 1 : 0);
  }

  // A key held while the page loses the keyboard would stay down for good.
  function releaseAll() {
    for (const usage of held) _web_key(usage, 0, 0, 0, 0);
    held.clear();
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
    if (audio) return;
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
    audio = { ctx, buffer: _malloc(CHUNK * 2), rate: ctx.sampleRate | 0 };
    stats.audioRate = audio.rate;
    if (ctx.audioWorklet && typeof AudioWorkletNode === 'function') startWorklet(ctx);
    else startScriptProcessor(ctx);
    ctx.resume();
  }

  // For the tests: the next `n` samples the worklet plays from the next new sound.
  function recordNextSound(n) {
    if (audio && audio.port) audio.port.postMessage({ record: n });
    return !!(audio && audio.port);
  }

  // ---- storage -----------------------------------------------------------------

  const DATA = '/data', SCORES = '/data/score.dat', OWN = '/data/own-assets';
  let storageWorks = true, syncing = false, syncAgain = false, scoresSeen = 0;

  function mountStorage() {
    FS.mkdir(DATA);
    try {
      FS.mount(IDBFS, {}, DATA);
    } catch (e) {
      storageWorks = false;
    }
    addRunDependency('storage');
    const ready = (err) => {
      if (err) {
        storageWorks = false;
        say('The browser refuses its storage: high scores last only until the page closes.');
      }
      scoresSeen = modified(SCORES);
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

  // The game writes score.dat whenever a name was entered; the page notices
  // and stores it.
  function watchScores() {
    const m = modified(SCORES);
    if (m !== scoresSeen) {
      scoresSeen = m;
      store();
    }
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
    // Under its own name, so that the sentences name it as the player knows it.
    const name = fileName.replace(/[\/\\]/g, '_') || 'TORVEN.RSC';
    FS.writeFile(name, bytes);
    // Called directly, not through ccall, which takes the sleeping game's
    // pending wake-up for this call's and hands back a promise.
    const size = lengthBytesUTF8(name) + 1;
    const path = _malloc(size), ok = _malloc(4);
    stringToUTF8(name, path, size);
    const sentence = UTF8ToString(_web_extract(path, ok));
    const written = HEAP32[ok >> 2] !== 0;
    _free(path);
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

  // ---- start-up ----------------------------------------------------------------

  function wire() {
    const c = byId('screen');
    c.addEventListener('keydown', onKey);
    c.addEventListener('keyup', onKey);
    c.addEventListener('blur', releaseAll);
    c.addEventListener('pointerdown', () => {
      startAudio();
      c.focus();
    });
    byId('fullscreen').addEventListener('click', () => {
      startAudio();
      toggleFullscreen();
      c.focus();
    });
    const chooser = byId('rsc-file');
    byId('own-assets').addEventListener('click', () => chooser.click());
    chooser.addEventListener('change', () => {
      if (chooser.files.length) extractChosen(chooser.files[0]);
      chooser.value = '';
      c.focus();
    });
    byId('open-assets').addEventListener('click', backToOpenAssets);
    setInterval(watchScores, 250);
  }

  Module.arguments = commandLine();
  // After the embedded files' own step, which the packager queued first.
  (Module.preRun = Module.preRun || []).push(mountStorage);
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.error(text);
  // A game that ended makes no more sound, even mid-tune.
  function silence() {
    if (audio && audio.ctx) audio.ctx.close();
    audio = {};
  }
  Module.onAbort = (what) => {
    silence();
    if (typeof WebAssembly !== 'object') fail('This browser cannot run WebAssembly, which the game needs.');
    else fail('The game stopped: ' + what);
  };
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
  Module.onExit = (status) => {
    silence();
    if (status === 0) fail('The game has ended. Reload the page to play again.');
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();

  return {
    openCanvas, show, fail, say, toggleFullscreen, download, pollGamepads, sleep, wake, restartSound,
    recordNextSound,
    usingAssets, stats, store, startAudio,
    usage: USAGE,  // for touch.js, whose keys are the keyboard's
    state: () => UTF8ToString(_web_debug_state()),
  };
})();
