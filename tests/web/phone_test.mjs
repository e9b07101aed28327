// The browser edition on an emulated phone in headless Chromium: fingers
// (several at once, through CDP) play it, the two layouts are measured by the
// elements' boxes, a name is typed by touch, and the site folder is served on
// 127.0.0.1 to install its service worker and play with the network cut.
//   node phone_test.mjs WEB_DIR     (build-web/, with brimwald.html and site/); exit 77: skipped
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { findChromium, loadPuppeteer, runCases, sleep, state, until } from './browser.mjs';

const webDir = path.resolve(process.argv[2] || 'build-web');
const chromium = findChromium();
const puppeteer = loadPuppeteer();
if (!chromium || !puppeteer) {
  console.log('skipped: no Chromium or puppeteer-core here (tools/setup installs them)');
  process.exit(77);
}
const pagePath = path.join(webDir, 'brimwald.html');
if (!fs.existsSync(pagePath) || !fs.existsSync(path.join(webDir, 'site', 'sw.js'))) {
  console.log(`no page and site in ${webDir}: build them with tools/web`);
  process.exit(1);
}
const pageUrl = pathToFileURL(pagePath).href;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'brimwald-phone-test-'));

// Two phones, each way round (CSS pixels, as their browsers report them).
const PHONES = {
  'Pixel 5': { width: 851, height: 393, deviceScaleFactor: 2.75 },
  'iPhone 13': { width: 844, height: 390, deviceScaleFactor: 3 },
};
function viewport(phone, portrait) {
  const p = PHONES[phone];
  return { width: portrait ? p.height : p.width, height: portrait ? p.width : p.height,
    deviceScaleFactor: p.deviceScaleFactor, isMobile: true, hasTouch: true, isLandscape: !portrait };
}

// Fingers by name. CDP takes the whole set of fingers down at a press or a
// move, and the lifted ones at a release, so one can stay while others come
// and go.
class Fingers {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.down = new Map();
    this.nextId = 1;
  }

  async send(type, fingers) {
    const touchPoints = fingers.map((f) => ({ x: f.x, y: f.y, id: f.id, radiusX: 6, radiusY: 6 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async put(name, [x, y]) {
    const was = this.down.get(name);
    this.down.set(name, { x, y, id: was ? was.id : this.nextId++ });
    await this.send(was ? 'touchMove' : 'touchStart', [...this.down.values()]);
  }

  async lift(...names) {
    for (const name of names) {
      const f = this.down.get(name);
      this.down.delete(name);
      await this.send('touchEnd', [f]);
    }
  }

  async tap(point, ms = 80) {
    await this.put('tap', point);
    await sleep(ms);
    await this.lift('tap');
  }

  async hold(point, ms) {
    await this.tap(point, ms);
  }
}

// The middle of an element's box, or of a part of it across (0 to 1).
async function spot(page, id, across = 0.5) {
  const at = await page.evaluate((id, across) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return r.width && r.height ? [r.left + r.width * across, r.top + r.height / 2] : null;
  }, id, across);
  assert.ok(at, `#${id} is not on the screen`);
  return at;
}
const PAD_LEFT = 0.2, PAD_RIGHT = 0.8;

// The codes of the keys that the game's keyboard holds, from the state line.
const SPACE = 57, UP = 72, DOWN = 80, RIGHT = 77, PAD5 = 76, KEY_M = 50;
const held = (s) => (s.keys === 'none' ? [] : String(s.keys).split('+').map(Number));

async function openPhone(browser, phone = 'Pixel 5', portrait = false, url = pageUrl, before = null) {
  const page = await browser.newPage();
  if (before) await page.evaluateOnNewDocument(before);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.setViewport(viewport(phone, portrait));
  await page.goto(url);
  await playing(page);
  page.fingers = new Fingers(page, await page.createCDPSession());
  return page;
}

async function playing(page) {
  await until(page, () => Module.page && Module.page.stats.frames > 0 && Module.page.state() !== 'none',
    'the first frame');
}

const controlsShown = (page) => page.evaluate(() => {
  const r = document.getElementById('touch').getBoundingClientRect();
  return r.width > 0 && r.height > 0;
});

// A tap on the title's picture, then the lobby in front of the play door.
async function startByTap(page) {
  await sleep(500);
  await page.fingers.tap(await spot(page, 'screen'));
  await until(page, () => Module.page.state().startsWith('wait=0 level=1 x=64 y=109'), 'the lobby', 4000);
  await sleep(200);
}

// Down at the play door, the map, and a tap into level 2.
async function toLevel2(page) {
  await startByTap(page);
  await page.fingers.hold(await spot(page, 't-down'), 150);
  await until(page, () => Module.page.state().startsWith('wait=2 level=2'), 'the map screen', 4000);
  await sleep(300);
  await page.fingers.tap(await spot(page, 'screen'));
  await until(page, () => Module.page.state().startsWith('wait=0 level=2 x=10'), 'level 2', 4000);
  await sleep(300);
}

// Out of level 2's first hollow: the thumb on the pad's right, a long jump.
async function outOfTheHollow(page) {
  const f = page.fingers;
  await f.put('pad', await spot(page, 't-pad', PAD_RIGHT));
  await sleep(1100);
  await f.hold(await spot(page, 't-jump'), 700);
}

function vibrationsStub() {
  window.vibrations = [];
  navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
}

async function scoreFile(page) {
  return page.evaluate(() => {
    try {
      return Array.from(FS.readFile('/data/score.dat'));
    } catch (e) {
      return null;
    }
  });
}

// Boxes of what shows, for the layout's checks.
function boxes() {
  const box = (el) => {
    const r = el.getBoundingClientRect();
    return { id: el.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
      height: r.height, background: getComputedStyle(el).backgroundColor };
  };
  const shown = (el) => el.getBoundingClientRect().width > 0;
  return {
    w: innerWidth, h: innerHeight,
    scrollW: document.scrollingElement.scrollWidth, scrollH: document.scrollingElement.scrollHeight,
    screen: box(document.getElementById('screen')),
    controls: [...document.querySelectorAll('#touch .t-key, #t-pad')].filter(shown).map(box),
  };
}

const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
  b.top < a.bottom - 0.5;
const alpha = (css) => { const m = /rgba\([^)]*,\s*([\d.]+)\)/.exec(css); return m ? Number(m[1]) : 1; };

function checkLayout(b, portrait, where) {
  const s = b.screen;
  assert.ok(b.scrollW <= b.w && b.scrollH <= b.h, `${where}: the page scrolls (${b.scrollW}x${b.scrollH} in ${b.w}x${b.h})`);
  assert.ok(Math.abs(s.width / s.height - 4 / 3) < 0.01, `${where}: the picture is ${s.width}x${s.height}`);
  assert.ok(s.left >= -0.5 && s.top >= -0.5 && s.right <= b.w + 0.5 && s.bottom <= b.h + 0.5,
    `${where}: the picture leaves the screen`);
  if (portrait) {
    assert.ok(s.width >= b.w - 1 && s.top < 1, `${where}: the picture is ${s.width} wide at ${s.top}, not across the top`);
  } else {
    assert.ok(s.height >= 0.85 * b.h, `${where}: the picture takes ${(100 * s.height / b.h).toFixed(0)} % of the height`);
  }
  assert.ok(b.controls.length >= 10, `${where}: only ${b.controls.length} controls show`);
  for (const c of b.controls) {
    assert.ok(c.left >= 0 && c.top >= 0 && c.right <= b.w && c.bottom <= b.h, `${where}: #${c.id} leaves the screen`);
    assert.ok(c.width >= 48 && c.height >= 48, `${where}: #${c.id} is ${c.width}x${c.height}`);
    if (portrait) assert.ok(c.top >= s.bottom - 0.5, `${where}: #${c.id} covers the picture`);
    else if (overlap(c, s)) assert.ok(alpha(c.background) <= 0.5, `${where}: #${c.id} hides the picture`);
    for (const d of b.controls)
      if (d !== c && !(c.id.startsWith('t-letter') && d.id.startsWith('t-letter')))
        assert.ok(!overlap(c, d), `${where}: #${c.id} and #${d.id} overlap`);
  }
  const pad = b.controls.find((c) => c.id === 't-pad');
  assert.ok(pad && pad.width >= 120, `${where}: the pad is not wider than a key`);
}

// The site folder served on 127.0.0.1 by Python's server, stopped by the case.
async function serve(dir, port = 0) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', String(port)],
    { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  const bound = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the http server did not start')), 10000);
    server.stdout.on('data', (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    server.on('exit', () => reject(new Error('the http server ended')));
  });
  const ended = new Promise((resolve) => server.on('exit', resolve));
  return { url: `http://127.0.0.1:${bound}/`, port: bound, stop: () => { server.kill(); return ended; } };
}

function fetchText(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body }));
    }).on('error', reject);
  });
}

const cases = {
  async 'a tap on the title starts; the pad walks and slides; walking, jumping and firing at once'(browser) {
    const page = await openPhone(browser);
    const f = page.fingers;
    // A phone starts in its own layout, before any touch; a tap on the black
    // beside the picture starts the game as one on the picture does.
    assert.equal(await controlsShown(page), true, 'no controls on a phone');
    await sleep(500);
    const [x, y] = await spot(page, 'screen', 0);
    await f.tap([x - 10, y]);
    await until(page, () => Module.page.state().startsWith('wait=0 level=1 x=64 y=109'), 'the lobby', 4000);
    // The whole page, controls and all, goes fullscreen at the first tap.
    assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), true,
      'no fullscreen after the first tap');

    const start = await state(page);
    await f.put('pad', await spot(page, 't-pad', PAD_RIGHT));
    await sleep(700);
    const right = await state(page);
    assert.ok(right.x > start.x + 4, `the pad's right walked from x=${start.x} only to x=${right.x}`);
    // The same thumb slides across to the left half without lifting.
    await f.put('pad', await spot(page, 't-pad', PAD_LEFT));
    await sleep(700);
    const left = await state(page);
    assert.ok(left.x < right.x - 4, `sliding to the left walked from x=${right.x} only to x=${left.x}`);
    await f.lift('pad');
    await sleep(300);
    const stopped = (await state(page)).x;
    await sleep(300);
    assert.equal((await state(page)).x, stopped, 'the thumb lifted, yet the player walks on');

    // Three thumbs: walk right, jump and fire together.
    const before = await state(page);
    await f.put('pad', await spot(page, 't-pad', PAD_RIGHT));
    await f.put('jump', await spot(page, 't-jump'));
    await f.put('fire', await spot(page, 't-fire'));
    let highest = before.y, together = false;
    for (let i = 0; i < 20; i++) {
      await sleep(30);
      const s = await state(page);
      highest = Math.min(highest, s.y);
      const keys = held(s);
      together = together || [RIGHT, UP, SPACE].every((k) => keys.includes(k));
    }
    const after = await state(page);
    await f.lift('fire', 'jump', 'pad');
    assert.ok(highest < before.y - 8, `no jump: y went from ${before.y} only to ${highest}`);
    assert.ok(after.x > before.x + 2, `no walk while jumping: x from ${before.x} to ${after.x}`);
    assert.ok(together, 'the game never held Right, Up and Space at once');
    await sleep(100);
    assert.deepEqual(held(await state(page)), [], 'keys held after the thumbs lifted');

    // Each of the other keys held while its finger is down, and only then.
    for (const [id, code] of [['t-down', DOWN], ['t-fireup', PAD5], ['t-bomb', KEY_M], ['t-fire', SPACE]]) {
      await f.put(id, await spot(page, id));
      await sleep(100);
      const keys = held(await state(page));
      await f.lift(id);
      assert.deepEqual(keys, [code], `#${id} held ${keys}`);
      await sleep(100);
      assert.deepEqual(held(await state(page)), [], `#${id} let go, yet the game holds a key`);
    }

    // The screens' keys: help and back, pause and on.
    await f.tap(await spot(page, 't-help'));
    await until(page, () => Module.page.state().startsWith('wait=2 level=1'), 'the help screen', 4000);
    await sleep(800);
    await f.tap(await spot(page, 'screen'));
    await until(page, () => Module.page.state().startsWith('wait=0 level=1'), 'the lobby after the help', 4000);
    // Keys during the lobby's scroll-in are dropped, as the keyboard's are.
    await sleep(800);
    await f.tap(await spot(page, 't-pause'));
    await until(page, () => Module.page.state().startsWith('wait=2 level=1'), 'the pause', 4000);
    await sleep(300);
    await f.tap(await spot(page, 't-enter'));
    await until(page, () => Module.page.state().startsWith('wait=0 level=1'), 'play after the pause', 4000);
    assert.deepEqual(page.errors, []);
  },

  async 'Down at the play door, a tap past the map, a death by water and the map again; vibration on a jump and a hit, off by its setting'(browser) {
    const phone = await openPhone(browser, 'Pixel 5', false, pageUrl, vibrationsStub);
    await toLevel2(phone);
    await phone.evaluate(() => { window.vibrations = []; });
    await outOfTheHollow(phone);
    // On into the water, the thumb still on the pad.
    await until(phone, () => / lives=5 /.test(Module.page.state()), 'a death', 8000);
    await phone.fingers.lift('pad');
    await until(phone, () => Module.page.state().startsWith('wait=2 level=2'), 'the map after the death', 4000);
    // The jump out of the hollow felt short, the water's hit long (a thumb
    // that outstays a landing jumps again; energy can go in more than one step).
    const felt = await phone.evaluate(() => window.vibrations);
    assert.ok(felt.includes(15) && felt.includes(60) && felt.every((ms) => ms === 15 || ms === 60),
      `vibrations ${felt}`);
    await sleep(300);
    await phone.fingers.tap(await spot(phone, 'screen'));
    await until(phone, () => Module.page.state().startsWith('wait=0 level=2 '), 'level 2 again', 4000);

    // The setting, by touch, and kept over a reload.
    await phone.fingers.tap(await spot(phone, 't-menu'));
    await until(phone, () => document.getElementById('t-vibration').getBoundingClientRect().width > 0, 'the settings');
    await phone.fingers.tap(await spot(phone, 't-vibration'));
    assert.equal(await phone.evaluate(() => document.getElementById('t-vibration').checked), false);
    // The settings panel shows the same choice.
    await phone.fingers.tap(await spot(phone, 't-settings'));
    await until(phone, () => document.getElementById('setting-vibration') &&
      document.getElementById('setting-vibration').getBoundingClientRect().width > 0, 'the settings panel');
    assert.equal(await phone.evaluate(() => document.getElementById('setting-vibration').value), 'off');
    await phone.fingers.tap(await spot(phone, 'panel-close'));
    assert.equal(await phone.evaluate(() => document.getElementById('t-menu-panel').getBoundingClientRect().width), 0);
    // The page's help and settings, from the menu, over the controls and on the screen.
    for (const [item, panel, close] of [['t-guide', 'guide', 'guide-close'], ['t-settings', 'panel', 'panel-close']]) {
      await phone.fingers.tap(await spot(phone, 't-menu'));
      await until(phone, () => document.getElementById('t-menu-panel').getBoundingClientRect().width > 0, 'the menu');
      await phone.fingers.tap(await spot(phone, item));
      const [shown, onTop] = await phone.evaluate((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        const top = document.elementFromPoint(r.left + r.width / 2, r.top + Math.min(20, r.height / 2));
        return [r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
          document.getElementById(id).contains(top)];
      }, panel);
      assert.ok(shown && onTop, `#${panel} does not show over the controls`);
      await phone.fingers.tap(await spot(phone, close));
      assert.equal(await phone.evaluate((id) => document.getElementById(id).getBoundingClientRect().width, panel), 0);
    }
    await sleep(300);
    await phone.evaluate(() => { window.vibrations = []; });
    await phone.fingers.hold(await spot(phone, 't-jump'), 400);
    await phone.reload();
    await playing(phone);
    await startByTap(phone);
    await phone.fingers.hold(await spot(phone, 't-jump'), 400);
    await sleep(300);
    assert.deepEqual(await phone.evaluate(() => window.vibrations), [], 'vibrations with the setting off');
    assert.deepEqual(phone.errors, []);
  },

  async 'a name entered by touch lands in the table and outlives a reload'(browser) {
    const page = await openPhone(browser);
    const f = page.fingers;
    await toLevel2(page);
    // The coin on the ledge: out of the hollow, over the water, onto the step.
    await outOfTheHollow(page);
    await sleep(1100);
    await f.hold(await spot(page, 't-jump'), 700);
    await sleep(600);
    await f.hold(await spot(page, 't-jump'), 700);
    await sleep(400);
    await f.lift('pad');
    await sleep(300);
    assert.equal((await state(page)).score, 250, (await state(page)).line);

    await f.tap(await spot(page, 't-menu'));
    await until(page, () => document.getElementById('t-quit').getBoundingClientRect().width > 0, 'the settings');
    await f.tap(await spot(page, 't-quit'));
    await until(page, () => document.body.dataset.screen === 'name', 'the name entry', 4000);
    await sleep(800);
    const layout = await page.evaluate(boxes);
    const letters = layout.controls.filter((c) => c.id.startsWith('t-letter'));
    assert.equal(letters.length, 27, 'the strip has not the 27 letters');
    for (const id of ['t-jump', 't-fire', 't-down'])
      assert.ok(!layout.controls.some((c) => c.id === id), `#${id} shows in the name entry`);
    checkLayout(layout, false, 'the name entry');

    // Alef, bet, gimel: typed from the right, as the keyboard types them.
    for (const i of [0, 1, 2]) {
      await f.tap(await spot(page, 't-letter-' + i));
      await sleep(150);
    }
    await f.tap(await spot(page, 't-enter'));
    await until(page, () => Module.page.stats.stores > 0, 'the table stored', 4000);
    const kept = await scoreFile(page);
    assert.deepEqual(kept.slice(0, 11), [6, 32, 32, 32, 130, 129, 128, 250, 0, 0, 0]);

    await page.reload();
    await playing(page);
    assert.deepEqual(await scoreFile(page), kept, 'the table did not outlive the reload');
    assert.match((await state(page)).line, / best=250 second=0 /);
    assert.deepEqual(page.errors, []);
  },

  async 'both phones each way round: the picture\'s share, no scroll, every control on the screen, and a turn re-lays at once'(browser) {
    for (const phone of Object.keys(PHONES)) {
      for (const portrait of [false, true]) {
        const where = `${phone} ${portrait ? 'portrait' : 'landscape'}`;
        const page = await openPhone(browser, phone, portrait);
        await startByTap(page);
        checkLayout(await page.evaluate(boxes), portrait, where);
        // A finger dragged across the page scrolls nothing.
        await page.fingers.put('drag', [20, page.viewport().height / 2]);
        await page.fingers.put('drag', [20, 5]);
        await page.fingers.lift('drag');
        assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0], `${where}: a drag scrolled`);
        // Turned: laid out again at the next frame, with no reload.
        await page.setViewport(viewport(phone, !portrait));
        await sleep(50);
        const turned = await page.evaluate(boxes);
        checkLayout(turned, !portrait, `${where}, turned`);
        assert.deepEqual(page.errors, []);
        await page.close();
      }
    }
  },

  async 'the controls hide after a key or a gamepad, let go of what they held, and come back at a touch'(browser) {
    const page = await openPhone(browser);
    const f = page.fingers;
    await startByTap(page);
    const desktop = () => page.evaluate(() => document.getElementById('keys').getBoundingClientRect().height > 0);
    assert.equal(await desktop(), false, 'the key guide shows beside the touch controls');
    // A thumb on the pad when a key comes: the walk ends with the controls.
    await f.put('pad', await spot(page, 't-pad', PAD_RIGHT));
    await sleep(300);
    await page.keyboard.down('ArrowLeft');
    await sleep(100);
    assert.equal(await controlsShown(page), false, 'the controls stay after a key');
    assert.equal(await desktop(), true, 'the page did not go back to its keyboard layout');
    await sleep(400);
    await page.keyboard.up('ArrowLeft');
    await sleep(200);
    const x = (await state(page)).x;
    await sleep(400);
    assert.equal((await state(page)).x, x, 'the hidden pad still walks');
    await f.lift('pad');

    await f.tap([page.viewport().width / 2, 20]);
    assert.equal(await controlsShown(page), true, 'no controls at the next touch');
    await page.evaluate(() => {
      const pad = { connected: true, mapping: 'standard', axes: [0, 0],
        buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: i === 0, value: i === 0 ? 1 : 0 })) };
      navigator.getGamepads = () => [pad];
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    await until(page, () => document.getElementById('touch').getBoundingClientRect().width === 0,
      'the controls hidden by a gamepad', 2000);
    assert.deepEqual(page.errors, []);

    // A desktop's window, with a mouse and no touch, never shows them unasked.
    const desk = await browser.newPage();
    await desk.setViewport({ width: 1024, height: 768 });
    await desk.goto(pageUrl);
    await playing(desk);
    assert.equal(await controlsShown(desk), false, 'touch controls on a desktop');
  },

  async 'the site folder: its manifest, icons and service worker; installed, it plays offline and takes a newly published page'(browser) {
    const site = path.join(scratch, 'site');
    fs.cpSync(path.join(webDir, 'site'), site, { recursive: true });
    let server = await serve(site);
    try {
      const manifest = await fetchText(server.url + 'manifest.webmanifest');
      assert.equal(manifest.status, 200);
      const m = JSON.parse(manifest.body);
      assert.equal(m.name, 'Brimwald');
      assert.ok(['standalone', 'fullscreen'].includes(m.display), `display ${m.display}`);
      assert.equal(m.orientation, 'landscape');
      assert.equal(new URL(m.start_url, server.url + 'manifest.webmanifest').href, server.url);
      assert.deepEqual(m.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);

      const page = await openPhone(browser, 'Pixel 5', false, server.url);
      const cdp = await page.createCDPSession();
      // The icons as the browser decodes them: their declared size, the picture within clear edges.
      const icons = await page.evaluate((list) => Promise.all(list.map((icon) => new Promise((done) => {
        const img = new Image();
        img.onload = () => {
          const c = document.createElement('canvas');
          c.width = img.naturalWidth;
          c.height = img.naturalHeight;
          const ctx = c.getContext('2d');
          ctx.drawImage(img, 0, 0);
          const d = ctx.getImageData(0, 0, c.width, c.height).data;
          let opaque = 0;
          for (let i = 3; i < d.length; i += 4) if (d[i] === 255) opaque++;
          done({ sizes: icon.sizes, size: `${img.naturalWidth}x${img.naturalHeight}`, opaque: opaque / (d.length / 4),
            corner: d[3] });
        };
        img.onerror = () => done({ sizes: icon.sizes, size: 'unreadable' });
        img.src = icon.src;
      }))), m.icons);
      for (const icon of icons) {
        assert.equal(icon.size, icon.sizes);
        assert.ok(icon.opaque > 0.15 && icon.corner === 0, `icon ${icon.sizes}: ${JSON.stringify(icon)}`);
      }

      await until(page, () => navigator.serviceWorker.controller !== null, 'the service worker in control', 10000);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], 'Chromium would not install the page');

      // Cut off, the server gone too (the worker's own fetches ignore the
      // page's offline mode): the kept page, options and all, plays.
      const { url, port } = server;
      await server.stop();
      await page.setOfflineMode(true);
      await page.goto(url + '?fps=60');
      await playing(page);
      assert.match((await state(page)).line, / fps=60$/);
      await startByTap(page);
      await page.setOfflineMode(false);
      server = await serve(site, port);

      // A new page published: its worker takes over, the player is told, and the next start shows it.
      const index = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
      fs.writeFileSync(path.join(site, 'index.html'), index.replace('<head>\n', '<head>\n<meta name="published" content="2">\n'));
      const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
      const version = /const VERSION = '([0-9a-f]{16})';/.exec(worker);
      assert.ok(version, 'the worker has no version');
      fs.writeFileSync(path.join(site, 'sw.js'), worker.replace(version[1], 'f'.repeat(16)));
      await page.reload();
      await playing(page);
      assert.equal(await until(page, () => document.getElementById('notice').textContent, 'the update notice', 10000),
        'A new version of the game is ready: it plays from the next time the page opens.');
      await server.stop();
      await page.setOfflineMode(true);
      await page.reload();
      await playing(page);
      assert.equal(await page.evaluate(() => !!document.querySelector('meta[name="published"]')), true,
        'the new page did not replace the kept one');
      assert.deepEqual(page.errors, []);

      // The one-file page, served as it is, installs no worker.
      const plain = path.join(scratch, 'plain');
      fs.mkdirSync(plain);
      fs.copyFileSync(pagePath, path.join(plain, 'brimwald.html'));
      const other = await serve(plain);
      try {
        const one = await openPhone(browser, 'Pixel 5', false, other.url + 'brimwald.html');
        await sleep(1000);
        assert.equal(await one.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length)), 0);
      } finally {
        other.stop();
      }
    } finally {
      server.stop();
    }
  },
};

process.exit(await runCases(puppeteer, chromium, cases, scratch));
