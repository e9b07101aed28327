// The browser edition's figures in headless Chromium: the page's size, the
// time from loading it to its first frame, the whole browser's CPU over
// SECONDS of the title at 60 fps beside a bare page that presents a 320x200
// canvas as often, paced by requestAnimationFrame (the web's floor), and
// beside that page listening for gamepads, three rounds alternated in the
// same run; the wake-ups a second of each page's
// thread (the timer, interval and animation-frame callbacks it ran), and the
// time from a key to the first picture drawn after it; and a phone's speed:
// IMPROVED at 30 fps on an emulated phone with its CPU slowed 4 times, walked
// back and forth by touch, its late frames and its CPU.
//   node bench.mjs PAGE [SECONDS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { pathToFileURL } from 'node:url';
import { findChromium, launch, loadPuppeteer, sleep, until } from './browser.mjs';

const [pagePath, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 20);
const chromium = findChromium();
const puppeteer = loadPuppeteer();
if (!chromium || !puppeteer) {
  console.log('skipped: no Chromium or puppeteer-core here (tools/setup installs them)');
  process.exit(0);
}

const row = (what, value, target = '', verdict = '') =>
  console.log(`  ${what.padEnd(58)} ${String(value).padStart(12)}   ${target.padEnd(24)} ${verdict}`);
const meets = (ok) => (ok ? 'ok' : 'MISSES');

const bytes = fs.readFileSync(pagePath);
const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
console.log(`the browser edition (${path.basename(pagePath)}), Chromium ${chromium}:`);
row('page size', `${(bytes.length / 1048576).toFixed(2)} MB`);
row('page size, gzip', `${(gzip / 1048576).toFixed(2)} MB`, 'under 2 MB', meets(gzip < 2 * 1048576));

// The bare page: a canvas of the game's size given a new picture 60 times a
// second, paced by the browser's animation frames.
// The same page listening for gamepads as the game's page does: from then on
// the browser polls its gamepads, on a thread of its own, for as long as the
// page is shown.
const floorPage = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'brimwald-floor-')), 'floor.html');
const padFloorPage = path.join(path.dirname(floorPage), 'floor-gamepads.html');
const floorHtml = (listen) => `<!doctype html><title>floor</title>
<canvas id="c" width="320" height="200" style="width:960px;image-rendering:pixelated"></canvas><script>
${listen ? "window.addEventListener('gamepadconnected', () => {});" : ''}
const ctx = document.getElementById('c').getContext('2d', { alpha: false });
const image = ctx.createImageData(320, 200);
let frame = 0;
function present() {
  image.data.fill(frame++ & 255);
  ctx.putImageData(image, 0, 0);
  requestAnimationFrame(present);
}
requestAnimationFrame(present);
</script>`;
fs.writeFileSync(floorPage, floorHtml(false));
fs.writeFileSync(padFloorPage, floorHtml(true));

// Put into every page before its own scripts: counts the callbacks the
// page's thread is woken for, and notes when pictures are drawn and keys come.
function watchPage() {
  const w = { wakeups: 0, keys: [], draws: [] };
  window.__watch = w;
  const wrap = (name) => {
    const original = window[name];
    window[name] = function (f, ...rest) {
      if (typeof f !== 'function') return original.call(this, f, ...rest);
      return original.call(this, function (...args) {
        w.wakeups++;
        return f.apply(this, args);
      }, ...rest);
    };
  };
  wrap('setTimeout');
  wrap('setInterval');
  wrap('requestAnimationFrame');
  window.addEventListener('keydown', () => w.keys.push(performance.now()), true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const t = performance.now();
    // Only the first picture after each key is wanted.
    if (w.keys.length > w.draws.length) w.draws.push(t);
    return put.apply(this, args);
  };
}

// CPU seconds of the browser and every process below it.
function treeCpu(rootPid) {
  const ticks = Number(process.env.CLK_TCK || 100);
  const children = new Map();
  const cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch (e) {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / ticks);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
  }
  let sum = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    sum += cpu.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return sum;
}

// The browser's CPU (% of one core) and the page thread's wake-ups a
// second, over SECONDS.
async function cpuOver(url, ready) {
  const browser = await launch(puppeteer, chromium);
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(watchPage);
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(url);
    if (ready) await until(page, ready, 'the first frame');
    await sleep(1000);
    const pid = browser.process().pid;
    const wakeBefore = await page.evaluate(() => window.__watch.wakeups);
    const before = treeCpu(pid), t0 = Date.now();
    await sleep(seconds * 1000);
    const used = treeCpu(pid) - before;
    const wakeAfter = await page.evaluate(() => window.__watch.wakeups);
    const wall = (Date.now() - t0) / 1000;
    return { cpu: (100 * used) / wall, wakeups: (wakeAfter - wakeBefore) / wall };
  } finally {
    await browser.close();
  }
}

// F6 pressed every 200 to 500 ms for SECONDS (it switches 60 and 30 fps,
// and the new rate's first frame is drawn at once): the milliseconds from
// each key event to the first picture after it, as the page's thread saw them.
async function keyToPicture(url) {
  const browser = await launch(puppeteer, chromium);
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(watchPage);
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(url);
    await until(page, () => Module.page && Module.page.stats.frames > 0, 'the first frame');
    await sleep(1000);
    await page.focus('#screen');
    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      await page.keyboard.press('F6');
      await sleep(200 + 300 * random());
    }
    await sleep(500);
    const { keys, draws } = await page.evaluate(() => window.__watch);
    const waits = draws.map((t, i) => t - keys[i]).sort((a, b) => a - b);
    const at = (q) => waits[Math.min(waits.length - 1, Math.ceil(q * waits.length) - 1)];
    return { median: at(0.5), p95: at(0.95), n: waits.length };
  } finally {
    await browser.close();
  }
}

const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const firsts = [];
{
  const browser = await launch(puppeteer, chromium);
  try {
    for (let i = 0; i < 5; i++) {
      const page = await browser.newPage();
      await page.goto(pageUrl);
      // performance.now() counts from the navigation's start.
      firsts.push(await until(page, () => Module.page && Module.page.stats.firstFrameAt, 'the first frame'));
      await page.close();
    }
  } finally {
    await browser.close();
  }
}
firsts.sort((a, b) => a - b);
const first = firsts[2];
row('load to the first frame (median of 5)', `${first.toFixed(0)} ms`, 'under 1 s', meets(first < 1000));

// Alternated, so that a change in the machine's load falls on all three.
const ratios = [], padRatios = [];
for (let pair = 1; pair <= 3; pair++) {
  const game = await cpuOver(pageUrl + '?fps=60', () => Module.page && Module.page.stats.frames > 0);
  const floor = await cpuOver(pathToFileURL(floorPage).href);
  const padFloor = await cpuOver(pathToFileURL(padFloorPage).href);
  ratios.push(game.cpu / floor.cpu);
  padRatios.push(game.cpu / padFloor.cpu);
  row(`pair ${pair}: CPU, the title at 60 fps for ${seconds} s (the whole browser)`, `${game.cpu.toFixed(1)} %`);
  row(`pair ${pair}: CPU, the bare page presenting 320x200 at 60 fps`, `${floor.cpu.toFixed(1)} %`);
  row(`pair ${pair}: CPU, the bare page listening for gamepads`, `${padFloor.cpu.toFixed(1)} %`);
  row(`pair ${pair}: wake-ups a second, the page / the bare page`,
    `${game.wakeups.toFixed(0)} / ${floor.wakeups.toFixed(0)}`);
}
fs.rmSync(path.dirname(floorPage), { recursive: true, force: true });
ratios.sort((a, b) => a - b);
padRatios.sort((a, b) => a - b);
row('the page over the bare page (median of the 3 pairs)', `${ratios[1].toFixed(2)} x`, 'within 1.1 x',
  meets(ratios[1] <= 1.1));
row('the page over the bare page listening for gamepads (median)', `${padRatios[1].toFixed(2)} x`, 'within 1.1 x',
  meets(padRatios[1] <= 1.1));
const keys = await keyToPicture(pageUrl + '?fps=60');
row(`key to the first picture after it, median / 95th (${keys.n} keys)`,
  `${keys.median.toFixed(1)} / ${keys.p95.toFixed(1)} ms`);

// A phone: Chromium's CPU slowed 4 times, a phone's screen and touch, the
// lobby walked back and forth on the touch pad for SECONDS. A game frame is
// due every 1000 / 30 ms; each gap between two pictures longer than one and a
// half frames counts the frames it skipped as late. The page's CPU is the main
// thread's busy time (CDP's TaskDuration, in slowed time) over the wall time;
// the whole browser's CPU under the slowing is mostly the slowing's own, so
// the same walk unslowed stands beside it.
async function phoneSpeed(url, rate) {
  const browser = await launch(puppeteer, chromium);
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.__presents = [];
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        window.__presents.push(performance.now());
        return put.apply(this, args);
      };
    });
    await page.setViewport({ width: 851, height: 393, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true,
      isLandscape: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await cdp.send('Performance.enable');
    await page.goto(url);
    await until(page, () => Module.page && Module.page.stats.frames > 0, 'the first frame', 30000);
    await sleep(1500);
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    const screen = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await touch('touchStart', ...screen);
    await sleep(80);
    await touch('touchEnd');
    await until(page, () => Module.page.state().startsWith('wait=0 level=1'), 'the lobby', 10000);
    await sleep(1500);
    const pad = await page.evaluate(() => {
      const r = document.getElementById('t-pad').getBoundingClientRect();
      return { left: r.left + r.width * 0.2, right: r.left + r.width * 0.8, y: r.top + r.height / 2 };
    });
    const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const pid = browser.process().pid;
    const from = await page.evaluate(() => window.__presents.length);
    const busyBefore = await metric('TaskDuration'), cpuBefore = treeCpu(pid), t0 = Date.now();
    await touch('touchStart', pad.right, pad.y);
    for (let turn = 0; Date.now() - t0 < seconds * 1000; turn++) {
      await sleep(2000);
      await touch('touchMove', turn % 2 ? pad.right : pad.left, pad.y);
    }
    await touch('touchEnd');
    const wall = (Date.now() - t0) / 1000;
    const busy = (await metric('TaskDuration')) - busyBefore, cpu = treeCpu(pid) - cpuBefore;
    const presents = (await page.evaluate(() => window.__presents)).slice(from);
    const frame = 1000 / 30;
    let late = 0, longest = 0;
    for (let i = 1; i < presents.length; i++) {
      const gap = presents[i] - presents[i - 1];
      longest = Math.max(longest, gap);
      if (gap > 1.5 * frame) late += Math.round(gap / frame) - 1;
    }
    return { late, frames: Math.round(wall * 30), presents: presents.length, longest, busy: (100 * busy) / wall,
      cpu: (100 * cpu) / wall, state: await page.evaluate(() => Module.page.state()) };
  } finally {
    await browser.close();
  }
}

const phone = await phoneSpeed(pageUrl, 4);
row(`a phone (CPU slowed 4 x), IMPROVED 30 fps, walked ${seconds} s: late frames`,
  `${phone.late} of ${phone.frames}`, 'none', meets(phone.late === 0));
row('  pictures drawn / the longest gap between two', `${phone.presents} / ${phone.longest.toFixed(0)} ms`);
row('  the page\'s main thread busy (slowed time) / the whole browser\'s CPU',
  `${phone.busy.toFixed(0)} % / ${phone.cpu.toFixed(0)} %`);
const unslowed = await phoneSpeed(pageUrl, 1);
row('  the same unslowed: late frames / main thread busy / the whole browser\'s CPU',
  `${unslowed.late} / ${unslowed.busy.toFixed(0)} % / ${unslowed.cpu.toFixed(0)} %`);
