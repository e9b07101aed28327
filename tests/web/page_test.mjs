// The browser edition in a real headless Chromium, opened from file://:
// the first picture against the desktop's, keys through the lobby's door to
// level 2, sound only after the first key, the high scores kept over a
// reload and kept safe from a refused write, and a wrong TORVEN.RSC.
//   node page_test.mjs PAGE BUILD_DIR     exit 77: skipped (no Chromium)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { findChromium, launch, loadPuppeteer, sleep, state, until } from './browser.mjs';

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

  async 'Ctrl+Q in the lobby ends the game: a sentence, and no more sound'(browser) {
    const page = await openPage(browser);
    await sleep(300);
    await tap(page, 'Enter');
    await until(page, () => Module.page.state().startsWith('wait=0 level=1 x=64 y=109'), 'the lobby', 4000);
    await page.keyboard.down('Control');
    await sleep(10);
    await tap(page, 'KeyQ', 250);
    await page.keyboard.up('Control');
    const said = await until(page, () => !document.getElementById('failure').hidden &&
      document.getElementById('failure').textContent, 'the end', 4000);
    assert.equal(said, 'The game has ended. Reload the page to play again.');
    const samples = await page.evaluate(() => Module.page.stats.audioSamples);
    await sleep(300);
    assert.equal(await page.evaluate(() => Module.page.stats.audioSamples), samples, 'the sound went on');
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

  async 'options come from the query string as from the command line'(browser) {
    const page = await openPage(browser, '?original');
    assert.match((await state(page)).line, / mode=original /);
    const fps = await openPage(browser, '?fps=60');
    assert.match((await state(fps)).line, / fps=60$/);
    // A rejected one gets the usage line, as the command line does.
    const wrong = await browser.newPage();
    await wrong.goto(pageUrl + '?speed=2');
    const said = await until(wrong, () => !document.getElementById('failure').hidden &&
      document.getElementById('failure').textContent, 'the usage line');
    assert.match(said, /^usage: brimwald \[--original\] \[--fps N\]/);
  },

  async 'a browser without WebAssembly or storage gets one sentence on the page'(browser) {
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await bare.goto(pageUrl);
    const said = await until(bare, () => !document.getElementById('failure').hidden &&
      document.getElementById('failure').textContent, 'the failure');
    assert.equal(said, 'This browser cannot run WebAssembly, which the game needs.');
    assert.equal(await bare.evaluate(() => document.getElementById('stage').hidden), true);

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
    assert.equal(await page.evaluate(() => document.getElementById('stage').hidden), false);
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

const only = process.env.BRIMWALD_WEB_CASE;
let failed = 0, ran = 0;
for (const [name, run] of Object.entries(cases)) {
  if (only && !name.includes(only)) continue;
  ran++;
  const browser = await launch(puppeteer, chromium);
  const started = Date.now();
  try {
    await run(browser);
    console.log(`ok: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAILED: ${name}\n  ${e.stack || e}`);
  } finally {
    await browser.close();
  }
}
fs.rmSync(scratch, { recursive: true, force: true });
if (!ran) console.log(`no case matches ${only}`);
process.exit(failed || !ran ? 1 : 0);
