// The page's sound in headless Chromium: its AudioWorklet plays the samples
// of the desktop's tone player (a second of the title tune, beside
// render_tune's), without a gap while the game waits, and the deprecated
// ScriptProcessorNode is not used.
//   node audio_test.mjs PAGE RENDER_TUNE
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { findChromium, launch, loadPuppeteer, sleep, until } from './browser.mjs';

const [pagePath, renderTune] = process.argv.slice(2);
const chromium = findChromium();
const puppeteer = loadPuppeteer();
if (!chromium || !puppeteer) {
  console.log('skipped: no Chromium or puppeteer-core here (tools/setup installs them)');
  process.exit(77);
}

const TUNE_TITLE = 0;
// The worklet records from the tune's first sample; a soft-edged wave that
// the new sound cut off goes on under it for 4 ms, which the desktop's
// render from silence does not have.
const TAIL_MS = 4;

const browser = await launch(puppeteer, chromium);
let failed = false;
try {
  for (const [query, soft] of [['', 1], ['?original', 0]]) {
    const page = await browser.newPage();
    const errors = [], warnings = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => warnings.push(m.text()));
    await page.goto(pathToFileURL(path.resolve(pagePath)).href + query);
    await until(page, () => Module.page && Module.page.stats.frames > 0, 'the first frame');
    // A held Shift is no key to the game, but it is the gesture sound waits for.
    await page.focus('#screen');
    await page.keyboard.down('ShiftLeft');
    await page.keyboard.up('ShiftLeft');
    const rate = await until(page, () => Module.page.recordNextSound(48000) && Module.page.stats.audioRate,
      'the worklet');
    await page.evaluate((tune) => _web_play_tune(tune), TUNE_TITLE);
    // A second of sound, played while the game sleeps between its frames.
    const played = await until(page, () => Module.page.stats.recorded[0], 'a second of sound', 5000);
    const wanted = new Int16Array(new Uint8Array(
      execFileSync(renderTune, [String(TUNE_TITLE), '48000', String(rate), String(soft)])).buffer);
    const skip = Math.ceil(rate * TAIL_MS / 1000);
    let first = -1;
    for (let i = skip; i < wanted.length && first < 0; i++) if (played[i] !== wanted[i]) first = i;
    try {
      assert.equal(played.length, 48000);
      assert.ok(wanted.slice(skip).some((v) => v !== 0), 'the tune is not silent');
      assert.equal(first, -1, `the page's sample ${first} is ${played[first]}, the desktop's ${wanted[first]}`);
      assert.deepEqual(errors, []);
      assert.deepEqual(warnings.filter((w) => /ScriptProcessor/i.test(w)), []);
      console.log(`ok: ${soft ? 'IMPROVED' : 'ORIGINAL'}: a second of the title tune as the desktop plays it`);
    } catch (e) {
      failed = true;
      console.log(`FAILED: ${soft ? 'IMPROVED' : 'ORIGINAL'}: ${e.message}`);
    }
    await page.close();
  }
} finally {
  await browser.close();
}
await sleep(0);
process.exit(failed ? 1 : 0);
