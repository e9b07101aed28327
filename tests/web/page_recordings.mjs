// The page's recording buttons driven as a player drives them, for the
// recording tests and the test that compares the editions.
import fs from 'node:fs';
import path from 'node:path';
import { sleep, until } from './browser.mjs';

export async function openPage(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  await until(page, () => Module.recordings && Module.page.stats.frames > 0, 'the first frame');
  return page;
}

// Chooses `file` with the page's own button; the page reloads and runs it.
async function choose(page, button, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click(button)]);
  await Promise.all([page.waitForNavigation(), chooser.accept([file])]);
}

// What the page shows for `file` verified: the lines of its report, and the
// failure's sentence (empty when there is none).
export async function verifyInPage(page, file) {
  await choose(page, '#verify-recording', file);
  await until(page, () => { const r = document.getElementById('report'); return r && !r.hidden; }, 'the report', 60000);
  return page.evaluate(() => ({
    report: Module.recordings.report(), failure: document.getElementById('failure').textContent,
  }));
}

export async function downloadsTo(page, folder) {
  fs.mkdirSync(folder, { recursive: true });
  const cdp = await page.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
}

async function tap(page, key, ms = 60) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

// Records a game with the page's button: from the title through the play
// door to level 2 and a walk along it, then the stop. Returns the path of
// the downloaded file in `folder`. `meanwhile`, when given, runs on level 2.
export async function recordInPage(page, folder, meanwhile = null) {
  await downloadsTo(page, folder);
  await Promise.all([page.waitForNavigation(), page.click('#record')]);
  // Right after the reload the page's script may not have run yet.
  await until(page, () => window.Module && Module.recordings && Module.page && Module.recordings.mode() === 'record' &&
    Module.page.stats.frames > 0 && Module.page.state().startsWith('wait=1'), 'the title, recording');
  if ((await page.$eval('#record', (b) => b.textContent)) !== 'Stop and download the recording')
    throw new Error('the record button does not offer the stop');
  await page.focus('#screen');
  await sleep(300);
  await tap(page, 'Enter');
  await until(page, () => Module.page.state().startsWith('wait=0 level=1 x=64 y=109'), 'the lobby', 5000);
  await tap(page, 'ArrowDown', 150);
  await until(page, () => Module.page.state().startsWith('wait=2 level=2'), 'the map screen', 5000);
  await tap(page, 'Enter');
  await until(page, () => Module.page.state().startsWith('wait=0 level=2'), 'level 2', 5000);
  if (meanwhile) await meanwhile();
  await page.focus('#screen');
  await tap(page, 'ArrowRight', 900);
  await sleep(500);
  await page.click('#record');
  await until(page, () => Module.recordings.made.name !== null, 'the download', 10000);
  const file = path.join(folder, 'brimwald-run.dem');
  for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(50);
  if (!fs.existsSync(file)) throw new Error(`no download: ${fs.readdirSync(folder)}`);
  return file;
}
