// The browser edition's figures in headless Chromium: the page's size, the
// time from loading it to its first frame, and the whole browser's CPU over
// SECONDS of the title at 60 fps beside a bare page that presents a 320x200
// canvas as often (the web's floor), in the same run.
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
// second, paced by timers as the game paces itself.
const floorPage = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'brimwald-floor-')), 'floor.html');
fs.writeFileSync(floorPage, `<!doctype html><title>floor</title>
<canvas id="c" width="320" height="200" style="width:960px;image-rendering:pixelated"></canvas><script>
const ctx = document.getElementById('c').getContext('2d', { alpha: false });
const image = ctx.createImageData(320, 200);
let frame = 0;
const start = performance.now();
function present() {
  image.data.fill(frame++ & 255);
  ctx.putImageData(image, 0, 0);
  setTimeout(present, Math.max(0, start + frame * 1000 / 60 - performance.now()));
}
present();
</script>`);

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

async function cpuOver(url, ready) {
  const browser = await launch(puppeteer, chromium);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(url);
    if (ready) await until(page, ready, 'the first frame');
    await sleep(1000);
    const pid = browser.process().pid;
    const before = treeCpu(pid), t0 = Date.now();
    await sleep(seconds * 1000);
    const used = treeCpu(pid) - before;
    return (100 * used) / ((Date.now() - t0) / 1000);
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

const game = await cpuOver(pageUrl + '?fps=60', () => Module.page && Module.page.stats.frames > 0);
const floor = await cpuOver(pathToFileURL(floorPage).href);
fs.rmSync(path.dirname(floorPage), { recursive: true, force: true });
row(`CPU, the title at 60 fps for ${seconds} s (the whole browser)`, `${game.toFixed(1)} %`);
row('CPU, the bare page presenting 320x200 at 60 fps', `${floor.toFixed(1)} %`);
row('the page over the bare page', `${(game / floor).toFixed(2)} x`, 'within 1.3 x', meets(game <= 1.3 * floor));
