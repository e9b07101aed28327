// Recordings in the browser edition, in a real headless Chromium: the page
// verifies the desktop's recordings with the desktop's figures and tables
// and refuses a bad file with the desktop's sentences; a game recorded in
// the page verifies on the desktop; a dropped recording plays.
//   node recording_test.mjs PAGE BUILD_DIR     exit 77: skipped (no Chromium)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { findChromium, launch, loadPuppeteer, until } from './browser.mjs';
import { openPage, recordInPage, verifyInPage } from './page_recordings.mjs';

const [pagePath, buildArg] = process.argv.slice(2);
const buildDir = path.resolve(buildArg || 'build');
const demos = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', 'demos');
const chromium = findChromium();
const puppeteer = loadPuppeteer();
if (!chromium || !puppeteer) {
  console.log(`skipped: ${chromium ? 'puppeteer-core is not installed (tools/setup installs it)'
    : 'no Chromium here (tools/setup installs it)'}`);
  process.exit(77);
}
if (!pagePath || !fs.existsSync(pagePath)) {
  console.log(`no page at ${pagePath}: build it with tools/web`);
  process.exit(1);
}
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'brimwald-recording-test-'));

// The desktop program on the build's open assets, in `cwd`, as the page's
// sentences name the file: by its name alone.
function desktop(args, cwd) {
  const r = spawnSync(path.join(buildDir, 'brimwald'), ['--assets', path.join(buildDir, 'assets'), ...args],
    { cwd, encoding: 'utf8', env: { ...process.env, SDL_VIDEO_DRIVER: 'dummy', SDL_AUDIO_DRIVER: 'dummy' } });
  return { status: r.status, out: r.stdout.split('\n').filter((l) => l), err: r.stderr.split('\n').filter((l) => l) };
}

const tests = {
  async 'the page verifies the desktop\'s recordings with its figures and level statistics'(browser) {
    const page = await openPage(browser, pageUrl);
    const files = fs.readdirSync(demos).filter((n) => n.endsWith('.dem')).sort();
    assert.ok(files.length >= 8, `only ${files.length} demos`);
    for (const name of files) {
      const want = desktop(['--verify', name], demos);
      assert.equal(want.status, 0, want.err.join('\n'));
      const got = await verifyInPage(page, path.join(demos, name));
      assert.deepEqual(got.report, want.out, name);
      assert.match(got.report[0], /: as recorded$/);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  },

  async 'a file that is no recording, or one made on other assets, gets the desktop\'s sentence'(browser) {
    const junk = path.join(scratch, 'junk.dem');
    fs.writeFileSync(junk, 'not a recording at all\n');
    // A recording whose header names other assets: one byte of the digest changed.
    const other = path.join(scratch, 'other.dem');
    const bytes = fs.readFileSync(path.join(demos, 'hopping_boss_original.dem'));
    bytes[18] ^= 0xff;
    fs.writeFileSync(other, bytes);
    const page = await openPage(browser, pageUrl);
    for (const file of [junk, other]) {
      const want = desktop(['--verify', path.basename(file)], scratch);
      assert.equal(want.status, 1);
      assert.equal(want.err.length, 1, want.err.join('\n'));
      const got = await verifyInPage(page, file);
      assert.deepEqual(got.report, want.err);
      assert.equal('brimwald: ' + got.failure, want.err[0]);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  },

  async 'a game recorded in the page downloads as a .dem that the desktop verifies with the page\'s figures'(browser) {
    const page = await openPage(browser, pageUrl);
    const downloads = path.join(scratch, 'downloads');
    const file = await recordInPage(page, downloads, async () => {
      // The settings panel's change of what plays waits for the next game: a
      // recording holds only what the host hands the game.
      const refused = await page.evaluate(() => {
        const text = (t) => {
          const n = lengthBytesUTF8(t) + 1, p = _malloc(n);
          stringToUTF8(t, p, n);
          return p;
        };
        return UTF8ToString(_web_change_setting(text('mode'), text('ORIGINAL')));
      });
      assert.equal(refused, '');
      // A file dropped while the game is recorded must not end the recording.
      await page.evaluate(() => {
        const dt = new DataTransfer();
        dt.items.add(new File([new Uint8Array([1, 2, 3])], 'other.dem'));
        document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
      });
      await until(page, () => document.getElementById('notice').textContent.startsWith('Stop the recording first'),
        'the refusal of the drop', 3000);
    });
    const want = desktop(['--verify', 'brimwald-run.dem'], downloads);
    assert.equal(want.status, 0, want.err.join('\n'));
    assert.match(want.out[0], /: [0-9]+ frames, level 2, score [0-9]+, state [0-9a-f]{16}: as recorded$/);
    // Entered by the lobby's door, left as the game quit.
    assert.match(want.out.join('\n'), /\n +2 +1 +2 door +quit /);
    const got = await verifyInPage(page, file);
    assert.deepEqual(got.report, want.out);
    assert.deepEqual(page.errors, []);
    await page.close();
  },

  async 'a recording dropped on the page plays in the canvas'(browser) {
    const page = await openPage(browser, pageUrl);
    const bytes = [...fs.readFileSync(path.join(demos, 'hopping_boss_improved.dem'))];
    await Promise.all([page.waitForNavigation(), page.evaluate((data) => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(data)], 'hopping_boss_improved.dem'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, bytes)]);
    await until(page, () => window.Module && Module.recordings && Module.page && Module.recordings.mode() === 'play' &&
      Module.page.stats.frames > 30,
      'frames of the playback', 10000);
    assert.deepEqual(page.errors, []);
    await page.close();
  },
};

const browser = await launch(puppeteer, chromium);
let failed = 0;
try {
  for (const [name, test] of Object.entries(tests)) {
    const started = Date.now();
    try {
      await test(browser);
      console.log(`ok: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL: ${name}\n${e.stack}`);
    }
  }
} finally {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
