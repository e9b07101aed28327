// The page as one edition among the others, for the test that compares
// them (tests/windows/editions_test.sh):
//   node page_run.mjs PAGE verify FILE   prints what the page shows for FILE verified;
//                                        status 0 when it played as recorded
//   node page_run.mjs PAGE record OUT    records a short game in the page into OUT
// Exit 77: skipped (no Chromium or no puppeteer-core).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { findChromium, launch, loadPuppeteer } from './browser.mjs';
import { openPage, recordInPage, verifyInPage } from './page_recordings.mjs';

const [pagePath, command, file] = process.argv.slice(2);
const chromium = findChromium();
const puppeteer = loadPuppeteer();
if (!chromium || !puppeteer) {
  console.error('skipped: no Chromium or no puppeteer-core here (tools/setup installs them)');
  process.exit(77);
}
if (!pagePath || !fs.existsSync(pagePath) || !['verify', 'record'].includes(command) || !file) {
  console.error('usage: node page_run.mjs PAGE verify FILE | PAGE record OUT');
  process.exit(2);
}
const browser = await launch(puppeteer, chromium);
let status = 1;
try {
  const page = await openPage(browser, pathToFileURL(path.resolve(pagePath)).href);
  if (command === 'verify') {
    const got = await verifyInPage(page, path.resolve(file));
    for (const line of got.report) console.log(line);
    status = got.report.length && got.report[0].endsWith(': as recorded') ? 0 : 1;
  } else {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'brimwald-page-run-'));
    fs.copyFileSync(await recordInPage(page, folder), file);
    fs.rmSync(folder, { recursive: true, force: true });
    status = 0;
  }
  if (page.errors.length) {
    console.error(page.errors.join('\n'));
    status = 1;
  }
} finally {
  await browser.close();
}
process.exit(status);
