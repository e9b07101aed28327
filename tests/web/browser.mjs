// The system's Chromium driven through puppeteer-core, for the browser
// edition's tests and its benchmark.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

export const CHROMIUM_PATHS = ['/usr/bin/chromium', '/usr/bin/chromium-browser'];

export function findChromium() {
  if (process.env.BRIMWALD_CHROMIUM) return process.env.BRIMWALD_CHROMIUM;
  return CHROMIUM_PATHS.find((p) => fs.existsSync(p)) || null;
}

export function loadPuppeteer() {
  try {
    return require('puppeteer-core');
  } catch (e) {
    return null;
  }
}

// A fresh, empty profile each time; removed when the browser closes.
export async function launch(puppeteer, chromium) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brimwald-chromium-'));
  // Sound as a desktop browser has it (only after a gesture); /tmp rather than
  // a container's small /dev/shm.
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
    '--disable-dev-shm-usage'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until `test` (run in the page) returns something true, and returns it.
export async function until(page, test, what, timeoutMs = 10000, arg = undefined) {
  const start = Date.now();
  for (;;) {
    const got = await page.evaluate(test, arg);
    if (got) return got;
    if (Date.now() - start > timeoutMs) throw new Error('timed out waiting for ' + what);
    await sleep(20);
  }
}

// The game's state line, "wait=0 level=2 x=10 ...", as an object of numbers
// (and the mode's name).
export async function state(page) {
  const line = await page.evaluate(() => Module.page.state());
  const out = { line };
  for (const part of line.split(' ')) {
    const [k, v] = part.split('=');
    if (v !== undefined) out[k] = Number.isNaN(Number(v)) ? v : Number(v);
  }
  return out;
}

// Runs each case in a browser of its own (BRIMWALD_WEB_CASE picks those whose
// name holds it), then removes the scratch folder; gives the exit status.
export async function runCases(puppeteer, chromium, cases, scratch) {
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
  return failed || !ran ? 1 : 0;
}
