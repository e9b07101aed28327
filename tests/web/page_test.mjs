// The browser edition in a real headless Chromium, opened from file://, judged
// by what a player sees and hears: the first picture against the desktop's,
// keys through the lobby's door to level 2, sound only after the first key,
// the page's layout at every size, the query string, focus, a hidden tab,
// integer scaling, the settings panel, the end of a game and a new start,
// the high scores kept over a reload and kept safe from a refused write, the
// saves (F2, F3, a hidden page's game continued, a Linux build's save) and a
// wrong TORVEN.RSC.
//   node page_test.mjs PAGE BUILD_DIR     exit 77: skipped (no Chromium)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { findChromium, loadPuppeteer, runCases, sleep, state, until } from './browser.mjs';

const [pagePath, buildArg] = process.argv.slice(2);
const buildDir = path.resolve(buildArg || 'build');
const chromium = findChromium();
const puppeteer = loadPuppeteer();
if (!chromium || !puppeteer) {
  console.log(`skipped: ${chromium ? 'puppeteer-core is not installed (tools/setup installs it)'
    : 'no Chromium here (tools/setup installs it)'}`);
  process.exit(77);
}
if (!pagePath || !fs.existsSync(pagePath)) {
  const emscripten = (process.env.PATH || '').split(':').some((d) => fs.existsSync(path.join(d, 'emcmake')));
  console.log(emscripten ? `no page at ${pagePath}: build it with tools/web`
    : 'skipped: no Emscripten here to build the page (tools/setup installs it)');
  process.exit(emscripten ? 1 : 77);
}
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'brimwald-web-test-'));

async function openPage(browser, query = '') {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(pageUrl + query);
  await playing(page);
  return page;
}

async function playing(page) {
  await until(page, () => Module.page && Module.page.stats.frames > 0 && Module.page.state() !== 'none',
    'the first frame');
}

async function tap(page, key, ms = 60) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

async function hold(page, key, ms) {
  await tap(page, key, ms);
}

// From the title into level 2, as the desktop's replays walk it: Enter
// starts, Down goes through the play door, Enter leaves the map screen.
async function toLevel2(page) {
  await sleep(500);
  await tap(page, 'Enter');
  // Landed in front of the play door.
  await until(page, () => Module.page.state().startsWith('wait=0 level=1 x=64 y=109'), 'the lobby', 4000);
  await sleep(200);
  await hold(page, 'ArrowDown', 150);
  await until(page, () => Module.page.state().startsWith('wait=2 level=2'), 'the map screen', 4000);
  await sleep(300);
  await tap(page, 'Enter');
  await until(page, () => Module.page.state().startsWith('wait=0 level=2 x=10'), 'level 2', 4000);
  await sleep(300);
}

// Along level 2 to the ledge and its 250 coin: the hollow, the water, the
// step. The game keeps its own time, so the route needs only the holds.
async function toTheCoin(page) {
  await hold(page, 'ArrowRight', 1100);
  await page.keyboard.down('ArrowRight');
  await hold(page, 'ArrowUp', 700);
  await sleep(1100);
  await hold(page, 'ArrowUp', 700);
  await sleep(600);
  await hold(page, 'ArrowUp', 700);
  await sleep(400);
  await page.keyboard.up('ArrowRight');
  await sleep(300);
}

// Ctrl+Q away from the lobby starts a new game, which asks for the name
// that the score earned; the name typed, the table, then the title.
async function enterName(page, letters) {
  await page.keyboard.down('Control');
  await sleep(10);
  await tap(page, 'KeyQ', 250);
  await sleep(10);
  await page.keyboard.up('Control');
  await sleep(1500);
  for (const letter of letters) {
    await tap(page, letter);
    await sleep(100);
  }
  await tap(page, 'Enter');
  await sleep(800);
}

// What a person sees of an element: its box in the window and whether it
// shows at all (displayed, visible, not transparent, not of zero size).
async function looks(page, selector) {
  return page.evaluate((sel) => {
    const el = document.querySelector(sel);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    let shows = r.width > 0 && r.height > 0;
    for (let e = el; e && shows; e = e.parentElement) {
      const cs = getComputedStyle(e);
      if (cs.display === 'none' || cs.visibility === 'hidden' || Number(cs.opacity) === 0) shows = false;
    }
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
      shows, text: el.innerText, vw: innerWidth, vh: innerHeight };
  }, selector);
}

const inWindow = (b) => b.left >= -0.5 && b.top >= -0.5 && b.right <= b.vw + 0.5 && b.bottom <= b.vh + 0.5;

async function assertShowsInWindow(page, selector, what = selector) {
  const b = await looks(page, selector);
  assert.ok(b && b.shows, `${what} does not show`);
  assert.ok(inWindow(b), `${what} lies outside the ${b.vw}x${b.vh} window: ${JSON.stringify(b)}`);
  return b;
}

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await sleep(10);
  await tap(page, key, 250);
  await sleep(10);
  await page.keyboard.up(modifier);
}

async function toLobby(page) {
  await sleep(300);
  await tap(page, 'Enter');
  await until(page, () => Module.page.state().startsWith('wait=0 level=1 x=64 y=109'), 'the lobby', 4000);
}

// The player's x after a key held that long.
async function walk(page, key, ms = 500) {
  const before = (await state(page)).x;
  await hold(page, key, ms);
  await sleep(150);
  return (await state(page)).x - before;
}

// The window's pixels over the canvas and a margin around it, against the
// canvas's own 320x200 pixels: how many sampled screen pixels show another
// colour than the picture's pixel they stand for, with the picture taken as
// `k` screen pixels a column, and whether the margin is black.
async function comparePixels(page, k) {
  const box = await looks(page, '#screen');
  const m = 4;
  const clip = { x: box.left - m, y: box.top - m, width: box.width + 2 * m, height: box.height + 2 * m };
  const png = await page.screenshot({ clip, encoding: 'base64' });
  return page.evaluate(async (data, k, m, height) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const cx = c.getContext('2d');
    cx.drawImage(img, 0, 0);
    const shot = cx.getImageData(0, 0, img.width, img.height).data;
    const src = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    let wrong = 0, margin = 0;
    for (let r = 0; r < 200; r++) {
      // The middle of the screen rows that this picture row covers.
      const y = m + Math.floor((r + 0.5) * height / 200);
      for (let x = 0; x < 320 * k; x++) {
        const s = (r * 320 + Math.floor(x / k)) * 4, d = (y * img.width + m + x) * 4;
        if (shot[d] !== src[s] || shot[d + 1] !== src[s + 1] || shot[d + 2] !== src[s + 2]) wrong++;
      }
      for (const x of [0, 1, img.width - 2, img.width - 1]) {
        const d = (y * img.width + x) * 4;
        if (shot[d] || shot[d + 1] || shot[d + 2]) margin++;
      }
    }
    return { wrong, margin };
  }, png, k, m, box.height);
}

// A second tab in front of the page: the page's tab is hidden and has lost
// the keyboard. Returns the way back.
async function hide(browser, page) {
  const other = await browser.newPage();
  await other.bringToFront();
  await until(page, () => document.visibilityState === 'hidden', 'the hidden tab', 3000);
  return async () => {
    await page.bringToFront();
    await other.close();
    await until(page, () => document.visibilityState === 'visible', 'the tab in front again', 3000);
  };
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

const cases = {
  async 'the first title frame equals the desktop program\'s, pixel for pixel'(browser) {
    const expectedFile = path.join(scratch, 'first.rgba');
    execFileSync(path.join(buildDir, 'first_frame'), [path.join(buildDir, 'assets'), expectedFile]);
    const expected = fs.readFileSync(expectedFile);
    const page = await openPage(browser);
    const got = await page.evaluate(() => Module.page.stats.firstFrame);
    assert.equal(got.length, expected.length);
    let differing = 0;
    for (let i = 0; i < got.length; i++) if (got[i] !== expected[i]) differing++;
    assert.equal(differing, 0, `${differing} bytes of the first frame differ`);
    assert.deepEqual(page.errors, []);
  },

  async 'keys take the player from the title through the play door to level 2, and a held key walks'(browser) {
    const page = await openPage(browser);
    await toLevel2(page);
    const before = await state(page);
    assert.equal(before.level, 2, before.line);
    await hold(page, 'ArrowRight', 800);
    await sleep(200);
    const after = await state(page);
    assert.ok(after.x > before.x + 4, `walked from x=${before.x} only to x=${after.x}`);
    assert.deepEqual(page.errors, []);
  },

  async 'F12 downloads the picture, Alt+Enter and the button switch fullscreen, and the game sees neither'(browser) {
    const page = await openPage(browser);
    const downloads = path.join(scratch, 'downloads');
    fs.mkdirSync(downloads);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await tap(page, 'F12');
    const file = path.join(downloads, 'brimwald-0001.png');
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(50);
    assert.ok(fs.existsSync(file), `no download: ${fs.readdirSync(downloads)}`);
    assert.equal(fs.readFileSync(file).subarray(1, 4).toString(), 'PNG');
    await tap(page, 'F12');
    assert.deepEqual(await page.evaluate(() => Module.page.stats.downloads),
      ['brimwald-0001.png', 'brimwald-0002.png']);
    // The passing message fades; the numbers go on after a reload.
    assert.equal((await assertShowsInWindow(page, '#notice')).text, 'wrote brimwald-0002.png');
    await sleep(5500);
    assert.equal((await looks(page, '#notice')).shows, false, 'the passing message stays');
    await until(page, () => Module.page.stats.stores > 0, 'the number stored', 3000);
    await page.reload();
    await playing(page);
    await tap(page, 'F12');
    const third = path.join(downloads, 'brimwald-0003.png');
    for (let i = 0; i < 100 && !fs.existsSync(third); i++) await sleep(50);
    assert.ok(fs.existsSync(third), `after the reload: ${fs.readdirSync(downloads)}`);

    await page.keyboard.down('Alt');
    await tap(page, 'Enter');
    await page.keyboard.up('Alt');
    await until(page, () => document.fullscreenElement && document.fullscreenElement.id, 'fullscreen', 3000);
    await sleep(300);
    // Still the title: the Enter was the host's.
    assert.match((await state(page)).line, /^wait=1 level=1 /);
    await page.keyboard.down('Alt');
    await tap(page, 'Enter');
    await page.keyboard.up('Alt');
    await until(page, () => !document.fullscreenElement, 'the window again', 3000);
    await page.click('#fullscreen');
    await until(page, () => document.fullscreenElement && document.fullscreenElement.id, 'the button\'s fullscreen', 3000);
    assert.deepEqual(page.errors, []);
  },

  async 'a gamepad walks and jumps, its odd axes ignored'(browser) {
    const page = await openPage(browser);
    // A stand-in for the Gamepad API: a standard pad whose stick the test moves,
    // and a second pad that reports nonsense.
    await page.evaluate(() => {
      const button = () => ({ pressed: false, value: 0 });
      window.testPad = { connected: true, mapping: 'standard', axes: [0, 0], buttons: Array.from({ length: 17 }, button) };
      const odd = { connected: true, mapping: '', axes: [NaN, Infinity, 7], buttons: [] };
      navigator.getGamepads = () => [window.testPad, odd];
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    await tap(page, 'Enter');
    await until(page, () => Module.page.state().startsWith('wait=0 level=1 x=64 y=109'), 'the lobby', 4000);
    const before = await state(page);
    await page.evaluate(() => { window.testPad.axes[0] = -0.9; });
    await sleep(600);
    await page.evaluate(() => { window.testPad.axes[0] = -0.1; });
    await sleep(200);
    const after = await state(page);
    assert.ok(after.x < before.x - 4, `the stick walked from x=${before.x} only to x=${after.x}`);
    await sleep(300);
    assert.equal((await state(page)).x, after.x, 'the stick let go, yet the player walks on');
    // The lowest face button jumps, as Up does.
    await page.evaluate(() => { window.testPad.buttons[0].pressed = true; });
    const rose = await until(page, () => {
      const y = Number(/ y=(\d+)/.exec(Module.page.state())[1]);
      return y < 100 ? y : 0;
    }, 'a jump', 2000);
    await page.evaluate(() => { window.testPad.buttons[0].pressed = false; });
    assert.ok(rose < 100);
    assert.deepEqual(page.errors, []);
  },

  async 'the end of a game shows, in place of the picture; a key or a click starts again with sound, no reload'(browser) {
    const page = await openPage(browser);
    await page.evaluate(() => { window.sameDocument = true; });
    for (const again of ['key', 'click']) {
      await toLobby(page);
      await hold(page, 'ArrowUp', 300);
      await until(page, () => Module.page.stats.audioLoud > 0, 'the first run\'s sound', 4000);
      await chord(page, 'Control', 'KeyQ');
      await until(page, () => !document.getElementById('ended').hidden, 'the end', 4000);
      const said = await assertShowsInWindow(page, '#ended', 'the end\'s sentence');
      assert.equal(said.text, 'The game has ended. Press a key, click or tap to play again.');
      assert.equal((await looks(page, '#screen')).shows, false, 'the last frame stays on the page');
      await assertShowsInWindow(page, '#keys', 'the keys line');
      const samples = await page.evaluate(() => Module.page.stats.audioSamples);
      await sleep(300);
      assert.equal(await page.evaluate(() => Module.page.stats.audioSamples), samples, 'the sound went on');

      const runs = await page.evaluate(() => Module.page.stats.runs);
      if (again === 'key') await tap(page, 'Space');
      else await page.mouse.click(said.left + said.width / 2, said.top + said.height / 2);
      await until(page, (r) => Module.page.stats.runs > r && Module.page.stats.frames > 0 &&
        Module.page.state().startsWith('wait=1 level=1'), `the title after a ${again}`, 8000, runs);
      await assertShowsInWindow(page, '#screen', 'the new picture');
      const loud = await page.evaluate(() => Module.page.stats.audioLoud);
      await toLobby(page);
      await hold(page, 'ArrowUp', 300);
      await until(page, (l) => Module.page.stats.audioLoud > l + 500, 'the new run\'s sound', 4000, loud);
    }
    assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page was loaded again');
    assert.deepEqual(page.errors, []);
  },

  async 'sound reaches Web Audio only after the first key'(browser) {
    const page = await openPage(browser);
    await sleep(700);
    const silent = await page.evaluate(() => Module.page.stats.audioSamples);
    assert.equal(silent, 0, 'samples were made before any key');
    await tap(page, 'Enter');
    // The lobby's tune, and a jump's sound.
    await sleep(500);
    await hold(page, 'ArrowUp', 300);
    const loud = await until(page, () => Module.page.stats.audioLoud, 'non-silent samples', 4000);
    assert.ok(loud > 1000, `only ${loud} non-silent samples`);
  },

  async 'any address plays: known words as options, the others passed over, values it cannot use named'(browser) {
    const cases = [
      // query, what the game then plays with, what the message line says
      ['?fbclid=x', / sound=on .* mode=improved fps=30$/, ''],
      ['?utm_source=a&utm_medium=mail&utm_campaign=c', / mode=improved fps=30$/, ''],
      ['?original', / mode=original /, ''],
      ['?original=1', / mode=original /, ''],
      ['?original=off', / mode=improved /, ''],
      ['?fps=60&gclid=z', / fps=60$/, ''],
      ['?no-sound', / sound=off /, ''],
      ['?fps=0', / fps=30$/, /^Cannot use \?fps=0 \(a whole number from 10 to 500\): the game plays with the default\.$/],
      ['?original=maybe&fps=abc', / mode=improved fps=30$/, /\?original=maybe .*; \?fps=abc /],
      ['?fps=' + '9'.repeat(10000), / fps=30$/, /\?fps=9{24}\.\.\. /],
      ['?' + 'q'.repeat(10240) + '=1', / mode=improved fps=30$/, ''],
    ];
    for (const [query, plays, says] of cases) {
      const page = await browser.newPage();
      const lines = [];
      page.on('console', (m) => { if (m.text().startsWith('brimwald:')) lines.push(m.text()); });
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(pageUrl + query);
      await playing(page);
      const shown = query.slice(0, 40);
      assert.match((await state(page)).line, plays, shown);
      assert.equal((await looks(page, '#failure')).shows, false, `${shown}: the failure shows`);
      await assertShowsInWindow(page, '#screen', `${shown}: the picture`);
      const notice = (await looks(page, '#notice')).text;
      if (says) {
        assert.match(notice, says, shown);
        await assertShowsInWindow(page, '#notice', `${shown}: the message`);
      } else {
        assert.equal(notice, '', shown);
      }
      assert.ok(lines.length <= 1, `${shown}: ${lines.length} console lines`);
      assert.deepEqual(errors, [], shown);
      await page.close();
    }
  },

  async 'a browser without WebAssembly or storage gets one sentence on the page'(browser) {
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await bare.goto(pageUrl);
    const said = await until(bare, () => !document.getElementById('failure').hidden &&
      document.getElementById('failure').textContent, 'the failure');
    assert.equal(said, 'This browser cannot run WebAssembly, which the game needs.');
    await bare.setViewport({ width: 800, height: 500 });
    await assertShowsInWindow(bare, '#failure', 'the failure');
    assert.equal((await looks(bare, '#screen')).shows, false, 'the picture shows beside the failure');
    await assertShowsInWindow(bare, '#keys', 'the keys line');

    // Storage refused: the game plays, and the page says what that costs.
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
    });
    await page.goto(pageUrl);
    await playing(page);
    assert.equal(await page.evaluate(() => document.getElementById('notice').textContent),
      'The browser refuses its storage: high scores last only until the page closes.');
    await tap(page, 'Enter');
    await until(page, () => Module.page.state().startsWith('wait=0 level=1'), 'the lobby', 4000);
  },

  async 'the page fits the window at every size, and a long sentence wraps inside it'(browser) {
    const page = await openPage(browser);
    // The wrong-file sentence's shape: two digests with no place to break.
    const long = 'TORVEN.RSC is not the known file: its SHA-256 is ' + 'ab12'.repeat(16) + ', expected ' +
      'cd34'.repeat(16) + '.';
    await page.evaluate((t) => Module.page.say(t), long);
    for (const [width, height] of [[320, 240], [640, 480], [1024, 300], [1280, 800], [800, 1280], [1920, 1080],
      [3840, 2160]]) {
      await page.setViewport({ width, height });
      await sleep(150);
      const size = `${width}x${height}`;
      const scroll = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
      assert.ok(scroll[0] <= width && scroll[1] <= height, `${size}: the page scrolls to ${scroll}`);
      const picture = await assertShowsInWindow(page, '#screen', `${size}: the picture`);
      assert.ok(Math.abs(picture.width * 3 - picture.height * 4) <= 4, `${size}: a picture of ${picture.width}x${picture.height}`);
      const stage = await looks(page, '#stage');
      // As large as the room left by the lines below, on whole pixels.
      assert.ok(picture.width >= stage.width - 2 || picture.height >= stage.height - 2,
        `${size}: a picture of ${picture.width}x${picture.height} in ${stage.width}x${stage.height}`);
      assert.ok(Math.abs((picture.left - stage.left) - (stage.right - picture.right)) <= 1, `${size}: not centred`);
      // A small window leaves the keys line to the help.
      const lines = ['#notice', '#own-assets', '#settings', '#guide-open', '#fullscreen', '#assets-line'];
      if (height >= 400 || width > 640) lines.push('#keys');
      for (const sel of lines) await assertShowsInWindow(page, sel, `${size}: ${sel}`);
      assert.ok(picture.height >= Math.min(height * 0.5, 600), `${size}: a picture only ${picture.height} high`);
    }
    assert.deepEqual(page.errors, []);
  },

  async 'integer scaling: whole multiples of 320x240, centred, every column as wide as the others'(browser) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(pageUrl);
    await playing(page);
    // The picture as it fills the window: columns of two widths.
    await toLobby(page);
    await chord(page, 'Control', 'KeyP');
    await sleep(300);
    const filled = await looks(page, '#screen');
    assert.notEqual(filled.width % 320, 0, `a filled window at ${filled.width} wide is a whole multiple`);
    const k = Math.floor(filled.width / 320);
    assert.ok((await comparePixels(page, k)).wrong > 0, 'uneven columns were not seen');

    for (const query of ['?integer-scaling', '?integer-scaling=on&fbclid=1']) {
      await page.goto(pageUrl + query);
      await playing(page);
      await toLobby(page);
      await chord(page, 'Control', 'KeyP');
      await sleep(300);
      const box = await looks(page, '#screen');
      const stage = await looks(page, '#stage');
      const fits = Math.floor(Math.min(stage.width / 320, stage.height / 240));
      assert.deepEqual([box.width, box.height], [320 * fits, 240 * fits], query);
      assert.ok(Math.abs((box.left - stage.left) - (stage.right - box.right)) <= 1, `${query}: not centred`);
      assert.ok(Math.abs((box.top - stage.top) - (stage.bottom - box.bottom)) <= 1, `${query}: not centred`);
      assert.deepEqual(await comparePixels(page, fits), { wrong: 0, margin: 0 }, query);
    }
    assert.deepEqual(errors, []);
  },

  async 'keys reach the game after clicks anywhere, buttons give them back, Tab reaches the buttons'(browser) {
    const page = await openPage(browser);
    await page.setViewport({ width: 1280, height: 800 });
    await toLobby(page);
    const picture = await looks(page, '#screen');
    // The margin beside the picture, and the keys line.
    await page.mouse.click(picture.left / 2, picture.top + picture.height / 2);
    assert.ok(await walk(page, 'ArrowRight') > 4, 'no walk after a click on the margin');
    const keys = await looks(page, '#keys');
    await page.mouse.click(keys.left + 5, keys.top + 3);
    assert.ok(await walk(page, 'ArrowLeft') < -4, 'no walk after a click on the keys line');

    // The file chooser cancelled: Space fires, it does not open the chooser again.
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#own-assets')]);
    await chooser.cancel();
    await sleep(200);
    let reopened = false;
    const watch = page.waitForFileChooser({ timeout: 700 }).then(() => { reopened = true; }, () => {});
    await tap(page, 'Space');
    await watch;
    assert.equal(reopened, false, 'Space opened the file chooser again');
    assert.ok(await walk(page, 'ArrowRight') > 4, 'no walk after the chooser');

    // Which keys the browser keeps: seen after the page's own listener.
    await page.evaluate(() => {
      window.kept = {};
      window.addEventListener('keydown', (e) => {
        window.kept[(e.ctrlKey ? 'Ctrl+' : '') + e.code] = !e.defaultPrevented;
        if (e.code !== 'Tab') e.preventDefault();
      });
    });
    await tap(page, 'Tab');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BUTTON', 'Tab did not reach a button');
    assert.ok(await walk(page, 'ArrowLeft') < -4, 'no walk from a focused button');
    assert.notEqual(await page.evaluate(() => document.activeElement.tagName), 'BUTTON');
    await tap(page, 'Space');
    await tap(page, 'KeyM');
    await chord(page, 'Control', 'KeyL');
    assert.deepEqual(await page.evaluate(() => window.kept),
      { Tab: true, ArrowLeft: false, Space: false, KeyM: false, 'Ctrl+ControlLeft': false, 'Ctrl+KeyL': true });

    // Another tab in front: the keys held are let go, the picture says why.
    await page.keyboard.down('ArrowRight');
    await sleep(200);
    const back = await hide(browser, page);
    const veil = await looks(page, '#away');
    assert.ok(veil.shows, 'nothing says the page lost the keys');
    assert.equal(veil.text, 'Click or press a key to play');
    assert.deepEqual([veil.left, veil.top, veil.width, veil.height], [picture.left, picture.top, picture.width, picture.height]);
    await back();
    const x = (await state(page)).x;
    await sleep(400);
    assert.equal((await state(page)).x, x, 'the held key still walks');
    await page.keyboard.up('ArrowRight');
    assert.equal((await looks(page, '#away')).shows, false, 'the veil stays over the game');
    assert.deepEqual(page.errors, []);
  },

  async 'a hidden tab stands still: no time passes for the game, nothing drawn, no sound, few wake-ups'(browser) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // Every timer callback and animation frame counted.
    await page.evaluateOnNewDocument(() => {
      window.wakes = 0;
      for (const name of ['setTimeout', 'setInterval']) {
        const real = window[name];
        window[name] = (f, ...rest) => real((...a) => { window.wakes++; if (typeof f === 'function') f(...a); }, ...rest);
      }
      const raf = window.requestAnimationFrame;
      window.requestAnimationFrame = (f) => raf((t) => { window.wakes++; f(t); });
    });
    await page.goto(pageUrl);
    await playing(page);
    await toLobby(page);
    await page.keyboard.down('ArrowRight');
    await sleep(300);
    const back = await hide(browser, page);
    const still = await page.evaluate(() => [Module.page.state(), Module.page.stats.frames, Module.page.stats.audioSamples, window.wakes]);
    await sleep(2000);
    const after = await page.evaluate(() => [Module.page.state(), Module.page.stats.frames, Module.page.stats.audioSamples, window.wakes]);
    assert.equal(after[0], still[0], 'the game moved on in the hidden tab');
    assert.equal(after[1], still[1], 'pictures were drawn in the hidden tab');
    assert.equal(after[2], still[2], 'sound was made in the hidden tab');
    assert.ok(after[3] - still[3] <= 8, `${after[3] - still[3]} wake-ups in 2 s`);
    await page.keyboard.up('ArrowRight');
    const ms = (await state(page)).ms;
    const wall = Date.now();
    await back();
    await sleep(500);
    const s = await state(page);
    // Play goes on where it stood: the game's clock counts only the time in front.
    assert.ok(s.ms - ms < Date.now() - wall + 150, `the game's clock went from ${ms} to ${s.ms}`);
    await until(page, (f) => Module.page.stats.frames > f, 'pictures again', 3000, after[1]);
    assert.ok(await walk(page, 'ArrowRight') > 4, 'no walk after coming back');
    // The canvas takes only the rows that changed: every one of them shows the picture.
    assert.equal(await page.evaluate(() => Module.page.stats.offPicture()), 0, 'pixels off the picture');
    await until(page, (n) => Module.page.stats.audioSamples > n, 'sound again', 3000, after[2]);
    assert.deepEqual(errors, []);
  },

  async 'settings: the panel and the game\'s keys change them, kept over a reload as brimwald.ini keeps them'(browser) {
    const page = await openPage(browser);
    await toLobby(page);
    // The game's own keys, as on the desktop.
    await tap(page, 'F6');
    await chord(page, 'Control', 'KeyS');
    await until(page, () => / sound=off .* fps=60$/.test(Module.page.state()), 'F6 and Ctrl+S', 3000);

    await page.click('#settings');
    const panel = await assertShowsInWindow(page, '#panel', 'the settings panel');
    assert.match(panel.text, /key_fire_up|fires upward|Fire upward/i);
    // The game stands still and hears nothing while the panel is open.
    const before = await state(page);
    await hold(page, 'ArrowRight', 300);
    await sleep(300);
    assert.equal((await state(page)).ms, before.ms, 'the game went on under the panel');

    const said = () => page.evaluate(() => document.getElementById('panel-said').textContent);
    const setKey = async (name, code) => {
      await page.click(`#setting-${name}`);
      await tap(page, code);
      await sleep(100);
    };
    await setKey('key_left', 'KeyA');
    assert.equal(await page.evaluate(() => document.getElementById('setting-key_left').textContent), 'A');
    // A key another action has, and values the settings refuse, change nothing.
    await setKey('key_right', 'KeyA');
    assert.equal(await said(), 'A is already the key of key_left; key_right stays Right.');
    assert.equal(await page.evaluate(() => document.getElementById('setting-key_right').textContent), 'Right');
    await setKey('key_fire', 'F1');
    assert.equal(await said(), 'The game keeps that key for itself; choose another.');
    await page.evaluate(() => {
      const fps = document.getElementById('setting-fps');
      fps.value = '5';
      fps.dispatchEvent(new Event('change'));
    });
    assert.equal(await said(), 'fps must be a whole number from 10 to 500.');
    await page.select('#setting-mode', 'ORIGINAL');
    await page.select('#setting-integer_scaling', 'on');
    assert.equal((await looks(page, '#screen')).width % 320, 0, 'integer scaling did not follow the panel');
    await tap(page, 'Escape');
    assert.equal((await looks(page, '#panel')).shows, false, 'Escape left the panel open');

    await until(page, () => / mode=original /.test(Module.page.state()), 'the mode from the panel', 3000);
    assert.match(await page.evaluate(() => document.getElementById('keys').textContent), /^A and Right walk, /);
    // ORIGINAL mode walks at the DOS game's slow pace.
    assert.ok(await walk(page, 'KeyA', 1000) < -4, 'the key moved in the panel does not walk');

    await until(page, () => Module.page.stats.stores > 0, 'the settings stored', 3000);
    await sleep(600);
    await page.reload();
    await playing(page);
    assert.match((await state(page)).line, / sound=off .* mode=original fps=60$/);
    const ini = await page.evaluate(() => FS.readFile('/data/brimwald.ini', { encoding: 'utf8' }));
    for (const line of ['mode = ORIGINAL', 'fps = 60', 'sound = off', 'integer_scaling = on', 'key_left = A', 'key_right = Right'])
      assert.ok(ini.split('\n').includes(line), `brimwald.ini lacks "${line}":\n${ini}`);
    assert.match(await page.evaluate(() => document.getElementById('keys').textContent), /^A and Right walk, /);
    assert.deepEqual(page.errors, []);
  },

  async 'the keys line names the keys as the player\'s own layout shows them'(browser) {
    const page = await browser.newPage();
    // An AZERTY layout: A and Q, Z and W swapped, M beside L.
    await page.evaluateOnNewDocument(() => {
      const map = new Map([['KeyQ', 'a'], ['KeyA', 'q'], ['KeyW', 'z'], ['KeyZ', 'w'], ['KeyM', ','], ['Semicolon', 'm'],
        ['KeyP', 'p'], ['KeyS', 's']]);
      Object.defineProperty(navigator, 'keyboard', { value: { getLayoutMap: () => Promise.resolve(map) } });
    });
    await page.goto(pageUrl);
    await playing(page);
    const line = await until(page, () => document.getElementById('keys').textContent.includes('Ctrl+A quits') &&
      document.getElementById('keys').textContent, 'the layout\'s names');
    assert.match(line, /, drops a bomb; Ctrl\+P pauses, F1 helps, Ctrl\+S sound, Ctrl\+A quits;/);
    assert.match(line, /^Left and Right walk, Up jumps, Down goes through a door, Space fires, Keypad 5 fires upward/);
    // The game still reads the key where Q is on a US keyboard as Ctrl+Q.
    await toLobby(page);
    await chord(page, 'Control', 'KeyQ');
    await until(page, () => !document.getElementById('ended').hidden, 'the end', 4000);
  },

  async 'guidance: the title says how to start, a click starts game and sound, the help tells the rest'(browser) {
    const page = await openPage(browser);
    await page.setViewport({ width: 640, height: 480 });
    await sleep(300);
    const hint = await assertShowsInWindow(page, '#title-hint span', 'the title\'s hint');
    assert.equal(hint.text, 'Press a key, click or tap to play');
    const picture = await looks(page, '#screen');
    assert.ok(hint.top >= picture.top && hint.bottom <= picture.bottom, 'the hint is not on the picture');

    await page.click('#guide-open');
    const guide = await assertShowsInWindow(page, '#guide', 'the help');
    for (const words of ['three doors', 'Hebrew', 'right to left', 'gamepad', 'TORVEN.RSC', 'Up jumps'])
      assert.ok(guide.text.includes(words), `the help says nothing of ${words}`);
    await tap(page, 'Escape');
    assert.equal((await looks(page, '#guide')).shows, false);
    assert.match((await state(page)).line, /^wait=1 /, 'Escape reached the game');

    await page.mouse.click(picture.left + picture.width / 2, picture.top + picture.height / 2);
    await until(page, () => Module.page.state().startsWith('wait=0 level=1'), 'the game after a click', 4000);
    await until(page, () => Module.page.stats.audioLoud > 0, 'the sound after a click', 4000);
    assert.equal((await looks(page, '#title-hint')).shows, false, 'the hint stays in play');
    assert.deepEqual(page.errors, []);
  },

  async 'two pages from one disk keep their storage apart'(browser) {
    const folder = path.join(scratch, 'elsewhere');
    fs.mkdirSync(folder);
    const other = path.join(folder, path.basename(pagePath));
    fs.copyFileSync(pagePath, other);
    const page = await openPage(browser);
    await sleep(300);
    await tap(page, 'F6');
    await until(page, () => / fps=60$/.test(Module.page.state()), 'F6', 3000);
    await until(page, () => Module.page.stats.stores > 0, 'the settings stored', 3000);
    await sleep(300);
    const copy = await browser.newPage();
    await copy.goto(pathToFileURL(other).href);
    await playing(copy);
    assert.match((await state(copy)).line, / fps=30$/, 'the other page took this page\'s settings');
    // A tab in the background stands still: this one comes to the front first.
    await page.bringToFront();
    await page.reload();
    await playing(page);
    assert.match((await state(page)).line, / fps=60$/, 'the page lost its own settings');
  },

  async 'a high score outlives a reload, and a refused write leaves the table kept before'(browser) {
    const page = await openPage(browser);
    await toLevel2(page);
    await toTheCoin(page);
    assert.equal((await state(page)).score, 250, (await state(page)).line);
    await enterName(page, ['KeyD', 'KeyA', 'KeyN']);
    await until(page, () => Module.page.stats.stores > 0, 'the table stored', 4000);
    const kept = await scoreFile(page);
    assert.ok(kept, 'no score.dat was written');

    await page.reload();
    await playing(page);
    assert.deepEqual(await scoreFile(page), kept, 'the table did not survive the reload');
    assert.match((await state(page)).line, / best=250 second=0 /);

    // The browser's storage now refuses every write; a second 250 earns second place.
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('refused', 'QuotaExceededError'); };
    });
    await toLevel2(page);
    await toTheCoin(page);
    await enterName(page, ['KeyA']);
    await until(page, () => Module.page.stats.storeFailures > 0, 'the refused write', 4000);
    assert.match((await state(page)).line, / best=250 second=250 /, 'the game lost the new entry');
    const notice = await page.evaluate(() => document.getElementById('notice').textContent);
    assert.equal(notice, 'The browser refused to keep the high scores; the table it kept before stays.');

    await page.reload();
    await playing(page);
    assert.deepEqual(await scoreFile(page), kept, 'the refused write changed the kept table');
  },

  async 'F2 keeps a save over a reload, F3 loads it and a Linux save, a hidden page\'s game goes on'(browser) {
    // The Linux build's quick save on level 2, made as the cross-edition test makes it.
    const exchange = path.join(scratch, 'exchange');
    fs.mkdirSync(exchange);
    execFileSync(path.join(buildDir, 'brimwald_tests'),
      ['--gtest_filter=SaveReplays.ASaveMadeByAnotherEditionPlaysOnToItsDigest'],
      { env: { ...process.env, BRIMWALD_SAVE_EXCHANGE: exchange }, stdio: 'ignore' });
    const linuxSave = [...fs.readFileSync(path.join(exchange, 'quicksave.dat'))];

    const page = await browser.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    // The keys whose default the page left to the browser (F3 opens its find bar).
    await page.evaluateOnNewDocument(() => {
      window.keysLeft = [];
      window.addEventListener('keydown', (e) => { if (!e.defaultPrevented) window.keysLeft.push(e.code); });
    });
    await page.goto(pageUrl);
    await playing(page);
    const saveFile = (name) => page.evaluate((n) => {
      try {
        return Array.from(FS.readFile('/data/' + n));
      } catch (e) {
        return null;
      }
    }, name);
    const noticed = (text, what) => until(page, (t) => Module.page.stats.notices.includes(t), what, 4000, text);
    const stores = () => page.evaluate(() => Module.page.stats.stores);
    const keysLeft = async () => (await page.evaluate(() => window.keysLeft))
      .filter((k) => ['F2', 'F3', 'Delete'].includes(k));
    async function toTheLobby() {
      await sleep(500);
      await tap(page, 'Enter');
      await until(page, () => Module.page.state().startsWith('wait=0 level=1 x=64 y=109'), 'the lobby', 4000);
    }

    await toLevel2(page);
    await hold(page, 'ArrowRight', 1100);
    await sleep(500);
    const saved = await state(page);
    let before = await stores();
    await tap(page, 'F2');
    await noticed('GAME SAVED', 'the save\'s notice');
    await until(page, (n) => Module.page.stats.stores > n, 'the save stored', 4000, before);
    const quick = await saveFile('quicksave.dat');
    assert.ok(quick && quick.length > 1000, 'no quicksave.dat');

    // Hidden for good in play: the game is kept, and the next page's title
    // offers it; F3 goes on from it and uses it up.
    await page.reload();
    await playing(page);
    assert.deepEqual(await saveFile('quicksave.dat'), quick, 'the save did not outlive the reload');
    assert.ok(await saveFile('continue.dat'), 'the hidden page kept no game');
    await noticed('F3: CONTINUE', 'the title\'s offer');
    await tap(page, 'F3');
    await noticed('GAME CONTINUED', 'the continue\'s notice');
    let now = await state(page);
    assert.deepEqual([now.level, now.x, now.y], [2, saved.x, saved.y], now.line);
    await until(page, () => {
      try {
        FS.stat('/data/continue.dat');
        return false;
      } catch (e) {
        return true;
      }
    }, 'the kept game used up', 2000);

    // On along level 2, then F3 back to the save and Delete held.
    await hold(page, 'ArrowRight', 600);
    await sleep(300);
    assert.notEqual((await state(page)).x, saved.x);
    await tap(page, 'F3');
    await noticed('GAME LOADED', 'the load\'s notice');
    now = await state(page);
    assert.deepEqual([now.level, now.x, now.y], [2, saved.x, saved.y], now.line);
    await sleep(300);
    await hold(page, 'Delete', 300);
    await noticed('REWIND', 'the rewind\'s notice');
    assert.deepEqual(await keysLeft(), [], 'the browser saw the keys');

    // The Linux build's save, put into the storage, loads with F3 after a reload.
    before = await stores();
    await page.evaluate((bytes) => {
      FS.writeFile('/data/quicksave.dat', new Uint8Array(bytes));
      Module.page.store();
    }, linuxSave);
    await until(page, (n) => Module.page.stats.stores > n, 'the Linux save stored', 4000, before);
    await page.reload();
    await playing(page);
    assert.deepEqual(await saveFile('quicksave.dat'), linuxSave);
    // The game kept as the page was hidden waits too: Enter passes its offer by.
    await noticed('F3: CONTINUE', 'the title\'s offer again');
    await toTheLobby();
    await tap(page, 'F3');
    await noticed('GAME LOADED', 'the Linux save\'s load');
    now = await state(page);
    assert.equal(now.level, 2, now.line);
    const notices = await page.evaluate(() => Module.page.stats.notices);
    assert.ok(!notices.includes('SAVE REFUSED'), notices.join(', '));
    assert.deepEqual(await keysLeft(), []);
    assert.deepEqual(page.errors, []);
  },

  async 'a player\'s own TORVEN.RSC is extracted in the page, kept over a reload, and given up again'(browser) {
    // The tests' page knows the digest of the synthetic file that tools/web wrote beside it.
    const webDir = path.dirname(path.resolve(pagePath));
    const testPage = pathToFileURL(path.join(webDir, 'brimwald-test-digest.html')).href;
    const rsc = path.join(webDir, 'test-rsc', 'TORVEN.RSC');
    assert.ok(fs.existsSync(rsc), `no ${rsc}: tools/web writes it with BRIMWALD_WEB_TESTS=1`);
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(testPage);
    await playing(page);
    const openFirst = await page.evaluate(() => Module.page.stats.firstFrame);
    const line = () => page.evaluate(() => document.getElementById('assets-line').textContent);

    // A storage that refuses them: the page says so and stays on the open assets.
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };
    });
    const [refusing] = await Promise.all([page.waitForFileChooser(), page.click('#own-assets')]);
    await refusing.accept([rsc]);
    assert.equal(await until(page, () => document.getElementById('notice').textContent, 'the refusal'),
      'Your own assets were written, but the browser refused to keep them; the open assets play on.');
    await page.reload();
    await playing(page);
    assert.equal(await line(), 'Playing the open assets.');

    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#own-assets')]);
    await Promise.all([page.waitForNavigation({ timeout: 15000 }), chooser.accept([rsc])]);
    await playing(page);
    assert.equal(await line(), 'Playing your own assets.');
    const ownFirst = await page.evaluate(() => Module.page.stats.firstFrame);
    assert.notDeepEqual(ownFirst, openFirst, 'the own assets show the open ones\' title');

    await page.reload();
    await playing(page);
    assert.equal(await line(), 'Playing your own assets.', 'the own assets did not outlive a reload');
    assert.deepEqual(await page.evaluate(() => Module.page.stats.firstFrame), ownFirst);

    // Kept assets that no longer load: a sentence, the open assets, and the way back still there.
    await page.evaluate(() => new Promise((done) => {
      FS.unlink('/data/own-assets/manifest.jsn');
      Module.page.store(done);
    }));
    await page.reload();
    await playing(page);
    assert.match(await page.evaluate(() => document.getElementById('notice').textContent),
      /^Your own assets do not load \(.*manifest\.jsn.*\); the open assets play\.$/);
    assert.equal(await line(), 'Playing the open assets.');
    await assertShowsInWindow(page, '#screen', 'the open assets\' picture');
    assert.deepEqual(await page.evaluate(() => Module.page.stats.firstFrame), openFirst);

    await Promise.all([page.waitForNavigation({ timeout: 15000 }), page.click('#open-assets')]);
    await playing(page);
    assert.equal(await line(), 'Playing the open assets.');
    assert.deepEqual(await page.evaluate(() => Module.page.stats.firstFrame), openFirst);
    assert.deepEqual(errors, []);
  },

  async 'a wrong TORVEN.RSC gets the desktop\'s sentence, and the open assets play on'(browser) {
    const folder = path.join(scratch, 'wrong');
    fs.mkdirSync(folder);
    fs.writeFileSync(path.join(folder, 'TORVEN.RSC'), 'not a resource file\n'.repeat(50));
    let desktop = '';
    try {
      execFileSync(path.join(buildDir, 'brimwald'), ['--extract', 'TORVEN.RSC', '--assets', 'out'],
        { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (e) {
      desktop = e.stderr.toString().trim().replace(/^brimwald: /, '');
    }
    assert.ok(desktop, 'the desktop program took the wrong file');

    const page = await openPage(browser);
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#own-assets')]);
    await chooser.accept([path.join(folder, 'TORVEN.RSC')]);
    const said = await until(page, () => document.getElementById('notice').textContent, 'the sentence');
    assert.equal(said, desktop);
    const frames = await page.evaluate(() => Module.page.stats.frames);
    await tap(page, 'Enter');
    await until(page, () => Module.page.state().startsWith('wait=0 level=1'), 'the lobby after the refusal', 4000);
    await until(page, (before) => Module.page.stats.frames > before, 'new pictures after the refusal', 4000, frames);
    assert.equal(await page.evaluate(() => document.getElementById('assets-line').textContent),
      'Playing the open assets.');
    assert.deepEqual(page.errors, []);
  },
};

process.exit(await runCases(puppeteer, chromium, cases, scratch));
