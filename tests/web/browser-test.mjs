// Opens the web build in headless Chromium and plays it like a player, with
// real touch and mouse events: waits for the home screen, taps PLAY, works the
// first level part to its success screen (screws held out, the casing dragged
// off, the fan brushed, everything put back), collects the coins, then reloads
// the page and checks the coins and the level came back from the browser's
// storage. It reads, never changes, what the game shows (Module.rbPageState,
// app/PageState.h) to know where a finger goes and when to go on.
// Usage: node tests/web/browser-test.mjs PAGE_DIR SHOT_DIR
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [pageDir, shotDir] = process.argv.slice(2);
fs.mkdirSync(shotDir, { recursive: true });
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
let served = 0;
const server = http.createServer((req, res) => {
  const name = path.join(pageDir, path.normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, ''));
  fs.readFile(name, (err, body) => {
    if (err) { res.writeHead(404); res.end(); return; }
    served += body.length;
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(body);
  });
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/repair-bench.html`;

class Failure extends Error {}
const fail = (msg) => { throw new Failure(msg); };
const kPlay = 'Canvas/MainUI/StartBtnItem/StartBtn';
const kCollect = 'Canvas/SuccessUI_LevelPart/CollectBtnItem/CollectBtn';

const browser = await chromium.launch({
  executablePath: process.env.RB_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const log = [];
let page;
try {
  // A phone's portrait window that takes touches as well as the mouse.
  const context = await browser.newContext({ viewport: { width: 405, height: 720 }, hasTouch: true });
  page = await context.newPage();
  const cdp = await context.newCDPSession(page);  // touch moves: Playwright itself only taps
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));

  const state = () => page.evaluate(() => (typeof Module !== 'undefined' && Module.calledRun && Module.rbPageState ? Module.rbPageState() : null));
  const ui = (p) => page.evaluate((q) => Module.rbPageUi(q), p);
  // A game point (drawable pixels from the bottom left) as a page point.
  const toPage = (p) => page.evaluate(([x, y]) => {
    const r = Module.canvas.getBoundingClientRect();
    return { x: r.left + (x * r.width) / Module.canvas.width, y: r.top + ((Module.canvas.height - y) * r.height) / Module.canvas.height };
  }, p);
  const waitState = async (what, test, ms) => {
    const end = Date.now() + ms;
    for (;;) {
      const s = await state();
      if (s && test(s)) return s;
      if (Date.now() > end) fail(`${what} not within ${ms / 1000} s (last state: ${JSON.stringify(s)})`);
      await page.waitForTimeout(50);
    }
  };
  const onScreen = (name, ms) => waitState(`the ${name} screen`, (s) => s.screen === name && s.screenReady, ms);
  const waitLive = async (p, ms) => {
    const end = Date.now() + ms;
    for (;;) {
      const u = await ui(p);
      if (u && u.live) return toPage([u.x, u.y]);
      if (Date.now() > end) fail(`${p} takes no tap within ${ms / 1000} s (${JSON.stringify(u)})`);
      await page.waitForTimeout(50);
    }
  };
  const sameStep = (a, b) => a.step && b.step && a.step.item === b.step.item && a.step.gesture === b.step.gesture;

  // Gestures, as AppliancePlayer makes them in the native play tests.
  const hold = async (s) => {
    const at = await toPage(s.step.at);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    const end = Date.now() + 15000;
    let now = s;
    while (Date.now() < end) {
      await page.waitForTimeout(50);
      now = await state();
      if (!sameStep(now, s) || now.step.done) break;
    }
    await page.mouse.up();
    if (sameStep(now, s) && !now.step.done && now.step.item.startsWith('Screw')) fail(`${s.step.item} did not turn while held`);
  };
  const drag = async (s) => {
    const from = await toPage(s.step.from);
    const to = await toPage(s.step.to);
    // Drags by finger, the rest by mouse: the page takes both.
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    await touch('touchStart', from.x, from.y);
    for (let i = 1; i <= 20; i++) {
      await touch('touchMove', from.x + ((to.x - from.x) * i) / 20, from.y + ((to.y - from.y) * i) / 20);
      await page.waitForTimeout(30);
    }
    await touch('touchEnd');
    // The part flies off or home; the next step starts when it lands.
    const end = Date.now() + 3000;
    while (Date.now() < end && sameStep(await state(), s)) await page.waitForTimeout(50);
  };
  const brush = async (s) => {
    await page.waitForTimeout(600);  // the brush flies in
    s = await state();
    if (!s.step || s.step.gesture !== 'brush') return;
    // The brush keeps its offset from the finger: the finger goes where the brush lands on each patch.
    let finger = [s.width / 2, s.height / 2];
    let at = await toPage(finger);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    for (let n = 0; n < 12 && s.step && s.step.gesture === 'brush' && s.step.patches.length > 0; n++) {
      const left = s.step.patches.length;
      const [px, py] = s.step.patches[0];
      const to = [finger[0] + px - s.step.tool[0], finger[1] + py - s.step.tool[1]];
      const a = await toPage(to);
      await page.mouse.move(a.x, a.y, { steps: 10 });
      finger = to;
      at = a;
      const end = Date.now() + 10000;
      for (let i = 0; Date.now() < end; i++) {
        // Scrubbing on the spot, as a hand does.
        await page.mouse.move(at.x + (i % 2 ? 2 : -2), at.y);
        await page.waitForTimeout(50);
        s = await state();
        if (!s.step || s.step.gesture !== 'brush' || s.step.patches.length < left) break;
      }
      if (s.step && s.step.gesture === 'brush' && s.step.patches.length >= left) fail(`a patch of ${s.step.item} stays dusty under the brush`);
    }
    await page.mouse.up();
  };

  const opened = Date.now();
  await page.goto(url);
  let s = await onScreen('MainUI', 120000);
  const home = Date.now() - opened;
  console.log(`browser test: home screen after ${(home / 1000).toFixed(1)} s, ${(served / 1e6).toFixed(2)} MB downloaded`);
  const coins0 = s.coins;
  const play = await waitLive(kPlay, 10000);  // after the home screen's entrance
  await page.screenshot({ path: path.join(shotDir, 'web-home.png') });
  if (s.level !== 1 || s.levelPart !== 0) fail(`a fresh page starts at level ${s.level}, part ${s.levelPart}`);

  // PLAY with a finger.
  await page.touchscreen.tap(play.x, play.y);
  await onScreen('GameUI', 30000);
  const worked = [];
  const end = Date.now() + 240000;
  for (;;) {
    s = await state();
    if (s.success || s.screen === 'SuccessUI_LevelPart') break;
    if (Date.now() > end) fail(`the level part did not succeed in 240 s; worked: ${worked.join(', ')}; last: ${JSON.stringify(s)}`);
    if (!s.step || s.step.gesture === 'wait') { await page.waitForTimeout(100); continue; }
    if (worked[worked.length - 1] !== s.step.item) worked.push(s.step.item);
    if (s.step.gesture === 'hold') await hold(s);
    else if (s.step.gesture === 'drag') await drag(s);
    else if (s.step.gesture === 'brush') await brush(s);
    if (worked.length === 1) await page.screenshot({ path: path.join(shotDir, 'web-level.png') });
  }
  console.log(`browser test: worked ${worked.join(', ')}`);
  for (const name of ['Screw1', 'Casing', 'FanGrille'])
    if (!worked.includes(name)) fail(`${name} was never worked; worked: ${worked.join(', ')}`);

  await onScreen('SuccessUI_LevelPart', 60000);
  const collect = await waitLive(kCollect, 20000);
  await page.screenshot({ path: path.join(shotDir, 'web-success.png') });
  await page.mouse.click(collect.x, collect.y);
  s = await onScreen('MainUI', 60000);
  const kept = { coins: s.coins, level: s.level, levelPart: s.levelPart };
  if (!(kept.coins > coins0)) fail(`collecting paid nothing (${coins0} coins before, ${kept.coins} after)`);
  if (kept.levelPart !== 1) fail(`the next level part is ${kept.levelPart}, not 1`);
  console.log(`browser test: ${kept.coins} coins, level ${kept.level} part ${kept.levelPart} before the reload`);

  // Every saved change has reached the browser's storage before the reload.
  await page.waitForFunction(() => Module.rbSavedCopies() > 0 && Module.rbSavedIdle(), null, { timeout: 30000 });
  log.length = 0;
  await page.reload();
  s = await onScreen('MainUI', 120000);
  const back = { coins: s.coins, level: s.level, levelPart: s.levelPart };
  if (JSON.stringify(back) !== JSON.stringify(kept)) fail(`after the reload ${JSON.stringify(back)}, before ${JSON.stringify(kept)}`);
  console.log('browser test: the coins and the level came back after the reload');
} catch (e) {
  if (page) await page.screenshot({ path: path.join(shotDir, 'web-failed.png') }).catch(() => {});
  console.error(`browser test: FAILED: ${e instanceof Failure ? e.message : e.stack}`);
  process.exitCode = 1;
} finally {
  fs.writeFileSync(path.join(shotDir, 'web-console.log'), log.join('\n') + '\n');
  await browser.close();
  server.close();
}
