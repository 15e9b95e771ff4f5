// Opens the web build in headless Chromium: waits for the home screen, presses
// PLAY, takes out the casing's screws and slides the casing off with scripted
// touches, then reloads the page and checks the saved settings came back.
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

const fail = (msg) => { console.error(`browser test: FAILED: ${msg}`); process.exitCode = 1; };
const browser = await chromium.launch({
  executablePath: process.env.RB_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
try {
  const context = await browser.newContext({ viewport: { width: 405, height: 720 } });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  const waitLog = async (re, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (log.some((l) => re.test(l))) return true;
      await page.waitForTimeout(100);
    }
    return false;
  };

  const opened = Date.now();
  await page.goto(url);
  if (!(await waitLog(/MainUI|home screen|screen Main/i, 120000))) {
    fail('no home screen within 120 s');
  }
  const home = Date.now() - opened;
  await page.waitForTimeout(1500);  // the home screen's entrance animation
  await page.screenshot({ path: path.join(shotDir, 'web-home.png') });
  console.log(`browser test: home screen after ${(home / 1000).toFixed(1)} s, ${(served / 1e6).toFixed(2)} MB downloaded`);
  // PLAY, at the home screen's bottom centre, then the level part's screen.
  const playAt = { x: 202, y: 600 };
  await page.mouse.click(playAt.x, playAt.y);
  if (!(await waitLog(/open ui : (GameUI|LevelUI|HudUI)/i, 30000))) fail('PLAY did not open the level');
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(shotDir, 'web-level.png') });
  // The first level part: hold each of the casing's screws until it is out.
  for (const at of [{ x: 55, y: 313 }, { x: 202, y: 239 }, { x: 349, y: 311 }]) {
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await page.waitForTimeout(2500);
    await page.mouse.up();
    await page.waitForTimeout(800);
  }
  // Then the casing slides off to the right, the way the arrow points.
  await page.mouse.move(150, 300);
  await page.mouse.down();
  for (let i = 1; i <= 30; i++) {
    await page.mouse.move(150 + i * 8, 300);
    await page.waitForTimeout(30);
  }
  await page.mouse.up();
  // The casing is off once the camera turns to the dusty fan.
  await page.waitForTimeout(2500);
  await page.screenshot({ path: path.join(shotDir, 'web-fan.png') });
  // Every saved change has reached the browser's storage before the reload.
  await page.waitForFunction(() => Module.rbSavedCopies() > 0 && Module.rbSavedIdle(), null, { timeout: 30000 });
  const before = await page.evaluate(() => Array.from(FS.readFile('/data/settings.db')).length);
  log.length = 0;
  await page.reload();
  if (!(await waitLog(/open ui : MainUI/, 120000))) fail('no home screen after the reload');
  const after = await page.evaluate(() => Array.from(FS.readFile('/data/settings.db')).length);
  if (!(after > 0 && after === before)) fail(`the saved settings did not come back (${before} bytes before, ${after} after)`);
  fs.writeFileSync(path.join(shotDir, 'web-console.log'), log.join('\n') + '\n');
} finally {
  await browser.close();
  server.close();
}
