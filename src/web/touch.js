// The page's touch controls for phones and tablets: the keys drawn beside or
// over the picture, the name entry's letters, a tap that starts, vibration,
// and the switch between touch and keys. Prepended after page.js, in the same
// scope: every control reaches the game as the keyboard's keys do (_web_key).

// Made once: a game that starts again runs this script again (page.js).
Module.touch = window.brimwaldTouch || (window.brimwaldTouch = (function () {
  'use strict';
  const U = Module.page.usage;
  const byId = (id) => document.getElementById(id);

  // The controls: id, label, the keys held while a finger is on it, whether
  // Ctrl is held with them. The pad is two keys, chosen by the finger's side.
  const CONTROLS = [
    { id: 't-pause', label: '❚❚', chord: 'KeyP', title: 'Pause', sys: true },
    { id: 't-help', label: '?', codes: ['F1'], title: 'Help', sys: true },
    { id: 't-esc', label: 'Esc', codes: ['Escape'], title: 'Escape', sys: true },
    { id: 't-enter', label: 'Enter', codes: ['Enter'], title: 'Enter' },
    { id: 't-down', label: '▼', codes: ['ArrowDown'], title: 'Down: through a door' },
    { id: 't-jump', label: '▲', codes: ['ArrowUp'], title: 'Jump' },
    { id: 't-fire', label: 'Fire', codes: ['Space'], title: 'Fire' },
    { id: 't-fireup', label: 'Fire ▲', codes: ['Numpad5'], title: 'Fire upward' },
    { id: 't-bomb', label: 'Bomb', codes: ['KeyM'], title: 'Bomb' },
  ];

  // The name entry's letters in code-page order (alef to tav, finals among
  // them) and the letter key the game turns into each one.
  const NAME_KEYS = ['KeyT', 'KeyC', 'KeyD', 'KeyS', 'KeyV', 'KeyU', 'KeyZ', 'KeyJ', 'KeyY', 'KeyH',
    'KeyL', 'KeyF', 'KeyK', 'KeyO', 'KeyN', 'KeyI', 'KeyB', 'KeyX', 'KeyG', 'Semicolon', 'KeyP',
    'Period', 'KeyM', 'KeyE', 'KeyR', 'KeyA', 'Comma'];

  let shown = false;
  let gameScreen = -1;  // as the page tells it
  let vibrate = localStorage.getItem('brimwald.vibration') !== 'off';

  // ---- keys ------------------------------------------------------------------

  // Two fingers on keys that share a code (the pad and Left, say) hold it
  // until both have left.
  const holds = new Map();

  function key(code, down, ctrl) {
    const usage = U[code];
    const n = (holds.get(usage) || 0) + (down ? 1 : -1);
    if (n < 0) return;
    holds.set(usage, n);
    if ((down && n === 1) || (!down && n === 0)) _web_key(usage, down ? 1 : 0, 0, 0, ctrl ? 1 : 0);
  }

  function hold(control, down) {
    for (const code of control.codes) key(code, down, false);
  }

  // Ctrl and a letter (pause, quit): one press of both, however long the finger stays.
  function chord(letter) {
    key('ControlLeft', true, true);
    key(letter, true, true);
    setTimeout(() => {
      key(letter, false, true);
      key('ControlLeft', false, false);
    }, 150);
  }

  // ---- the elements -------------------------------------------------------------

  const controls = new Map();  // element -> { codes, chord } or { pad }

  function button(id, label, codes, title, parent, chordLetter) {
    const b = document.createElement('div');
    b.id = id;
    b.className = 't-key';
    b.textContent = label;
    b.title = title;
    b.setAttribute('role', 'button');
    b.setAttribute('aria-label', title);
    parent.appendChild(b);
    if (codes || chordLetter) controls.set(b, { codes: codes || [], chord: chordLetter });
    return b;
  }

  function build() {
    const root = document.createElement('div');
    root.id = 'touch';
    root.setAttribute('aria-hidden', 'true');
    document.body.appendChild(root);

    const pad = document.createElement('div');
    pad.id = 't-pad';
    pad.innerHTML = '<span>◀</span><span>▶</span>';
    root.appendChild(pad);
    controls.set(pad, { pad: true });

    const sys = document.createElement('div');
    sys.id = 't-sys';
    root.appendChild(sys);
    for (const c of CONTROLS) button(c.id, c.label, c.codes || null, c.title, c.sys ? sys : root, c.chord);
    button('t-menu', '☰', null, 'Settings', sys).addEventListener('click', () => openMenu(true));

    const letters = document.createElement('div');
    letters.id = 't-letters';
    root.appendChild(letters);
    NAME_KEYS.forEach((code, i) =>
      button('t-letter-' + i, String.fromCharCode(0x5d0 + i), [code], 'letter ' + (i + 1), letters));
    button('t-space', '␣', ['Space'], 'space', letters);

    const menu = document.createElement('div');
    menu.id = 't-menu-panel';
    menu.hidden = true;
    menu.innerHTML = '<label><input type="checkbox" id="t-vibration"> Vibration on a jump and a hit</label>' +
      '<button type="button" id="t-fullscreen">Fullscreen</button>' +
      '<button type="button" id="t-guide">How to play</button>' +
      '<button type="button" id="t-settings">Settings</button>' +
      '<button type="button" id="t-quit">Quit this game</button>' +
      '<button type="button" id="t-close">Back to the game</button>';
    document.body.appendChild(menu);
    const box = byId('t-vibration');
    box.checked = vibrate;
    box.addEventListener('change', () => setVibration(box.checked));
    byId('t-fullscreen').addEventListener('click', () => { fullscreen(); openMenu(false); });
    byId('t-close').addEventListener('click', () => openMenu(false));
    // The page's own panels, whose buttons the touch layout leaves out.
    byId('t-guide').addEventListener('click', () => { openMenu(false); Module.page.showPanel('guide'); });
    byId('t-settings').addEventListener('click', () => { openMenu(false); Module.page.showPanel('panel'); });
    // Ctrl+Q, as the keyboard quits: away from the lobby a new game, which
    // first asks for the name that the score earned.
    byId('t-quit').addEventListener('click', () => {
      openMenu(false);
      chord('KeyQ');
    });
  }

  function openMenu(open) {
    byId('t-menu-panel').hidden = !open;
  }

  // ---- fingers --------------------------------------------------------------------

  // Each finger keeps the control it came down on; on the pad its side
  // chooses Left or Right, so a thumb slides from one to the other.
  const fingers = new Map();  // Touch.identifier -> { control, codes }

  function padSide(pad, x) {
    const r = pad.getBoundingClientRect();
    return x < r.left + r.width / 2 ? 'ArrowLeft' : 'ArrowRight';
  }

  function fingerDown(t) {
    let control = t.target;
    while (control && !controls.has(control)) control = control.parentElement;
    if (!control) return false;
    const c = controls.get(control);
    if (c.chord) chord(c.chord);
    const f = { control, codes: c.pad ? [padSide(control, t.clientX)] : c.codes };
    fingers.set(t.identifier, f);
    control.classList.add('t-held');
    hold(f, true);
    return true;
  }

  function fingerMoved(t) {
    const f = fingers.get(t.identifier);
    if (!f || !controls.get(f.control).pad) return;
    const side = padSide(f.control, t.clientX);
    if (side === f.codes[0]) return;
    hold(f, false);
    f.codes = [side];
    hold(f, true);
  }

  function fingerUp(t) {
    const f = fingers.get(t.identifier);
    if (!f) return;
    fingers.delete(t.identifier);
    hold(f, false);
    if (!Array.from(fingers.values()).some((o) => o.control === f.control)) f.control.classList.remove('t-held');
  }

  // A tap on the picture, or the black around it, answers the screens that
  // wait for Enter: the title, the map, the help, the victory.
  const onPicture = (el) => el === byId('screen') || el === byId('stage');
  let tapEnter = null;

  function onTouch(e) {
    if (e.type === 'touchstart') show(true);
    let ours = false;
    for (const t of e.changedTouches) {
      if (e.type === 'touchstart') {
        if (fingerDown(t)) ours = true;
        else if (onPicture(t.target) && (gameScreen === 1 || gameScreen === 2) && tapEnter === null) {
          tapEnter = t.identifier;
          key('Enter', true, false);
          ours = true;
        }
      } else if (e.type === 'touchmove') {
        if (fingers.has(t.identifier)) ours = true;
        fingerMoved(t);
      } else {
        if (fingers.has(t.identifier) || t.identifier === tapEnter) ours = true;
        fingerUp(t);
        if (t.identifier === tapEnter) {
          tapEnter = null;
          key('Enter', false, false);
        }
      }
    }
    // The browser would scroll, zoom or make a mouse click of the game's fingers.
    if (ours && e.cancelable) e.preventDefault();
    if (e.type === 'touchend') firstTap();
  }

  // Sound and fullscreen wait for the end of a touch, which the browsers count
  // as the player's gesture.
  let tapped = false;
  function firstTap() {
    if (tapped) return;
    tapped = true;
    Module.page.startAudio();
    if (matchMedia('(pointer: coarse)').matches && !matchMedia('(display-mode: standalone)').matches &&
        !matchMedia('(display-mode: fullscreen)').matches) fullscreen();
  }

  // The whole page, controls and all; Android's browsers allow it, others say no quietly.
  function fullscreen() {
    const el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  }

  // ---- touch or keys ------------------------------------------------------------

  function show(on) {
    if (on === shown) return;
    shown = on;
    document.body.classList.toggle('touch', on);
    if (!on) {
      for (const t of Array.from(fingers.keys())) fingerUp({ identifier: t });
      openMenu(false);
    }
  }

  function watchGamepads() {
    if (!shown || !navigator.getGamepads) return;
    for (const p of navigator.getGamepads()) {
      if (!p || !p.connected) continue;
      if (p.buttons.some((b) => b.pressed) || p.axes.some((a) => Math.abs(a) > 0.5)) show(false);
    }
  }

  // Told by the page at each new screen, so that nothing polls a hidden tab.
  function watchScreen(s) {
    if (s === gameScreen) return;
    gameScreen = s;
    document.body.dataset.screen = ['none', 'play', 'title', 'wait', 'name'][s + 1];
  }

  // ---- vibration -----------------------------------------------------------------

  function setVibration(on) {
    vibrate = on;
    localStorage.setItem('brimwald.vibration', on ? 'on' : 'off');
    const box = byId('t-vibration');
    if (box) box.checked = on;
    const choice = byId('setting-vibration');
    if (choice) choice.value = on ? 'on' : 'off';
  }

  // The settings panel's row for vibration (page.js adds it after the game's).
  function panelRow() {
    const tr = document.createElement('tr');
    const label = document.createElement('td');
    label.textContent = 'Vibration on a jump and a hit, when playing by touch.';
    const cell = document.createElement('td');
    const choice = document.createElement('select');
    for (const v of ['on', 'off']) choice.add(new Option(v, v, false, (v === 'on') === vibrate));
    choice.id = 'setting-vibration';
    choice.setAttribute('aria-label', 'vibration');
    choice.addEventListener('change', () => setVibration(choice.value === 'on'));
    cell.appendChild(choice);
    tr.append(label, cell);
    return tr;
  }

  // From the game's play frames: 0 a jump, 1 a hit. Only a touch player feels them.
  function feel(what) {
    if (!shown || !vibrate || !navigator.vibrate) return;
    navigator.vibrate(what === 1 ? 60 : 15);
  }

  function wire() {
    build();
    for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
      document.addEventListener(type, onTouch, { passive: false, capture: true });
    window.addEventListener('keydown', (e) => { if (e.isTrusted) show(false); }, true);
    window.addEventListener('gamepadconnected', () => setInterval(watchGamepads, 250), { once: true });
    // A phone or tablet, with touch its only way in, starts in its own layout.
    if (matchMedia('(hover: none) and (pointer: coarse)').matches) show(true);
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();

  return { feel, setVibration, panelRow, shown: () => shown, screen: watchScreen };
})());
