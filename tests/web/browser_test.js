// Plays the web build in Debian's Chromium (headless, software WebGL) as a phone would: the page
// loads cleanly, the main menu shows, a tap starts a run, a held finger stops the ball, the run
// ends, and after a reload the saved profile in IndexedDB still holds the run's score. Then the
// same input script runs at a fixed step in the browser and on the native headless backend, and
// both must end in the same state.
//
//   node browser_test.js BUILD_WEB NATIVE_GYROLLA [SHOTS_DIR]
//
// Screenshots of the menu, the run and its end go to SHOTS_DIR (default BUILD_WEB/shots); the
// figures (time to the first frame, frames a second of a busy run) are printed.
'use strict';
const assert = require('assert');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [buildWeb, nativeGame, shotsArg] = process.argv.slice(2);
if (!buildWeb || !nativeGame) {
  console.error('usage: node browser_test.js BUILD_WEB NATIVE_GYROLLA [SHOTS_DIR]');
  process.exit(2);
}
const shots = shotsArg || path.join(buildWeb, 'shots');
fs.mkdirSync(shots, { recursive: true });

// A phone held upright, touched with a finger.
const phone = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
};
// The replayed run: a fixed step and a small screen keep the software renderer quick.
const replay = { dt: '0.016666666666666666', size: [384, 512], frames: 1500 };
const replayScript = path.join(__dirname, 'replay-run.txt');

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok: ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAILED: ${name}\n  ${String(e && e.stack || e).split('\n').join('\n  ')}`);
  }
}

function startServer() {
  const server = spawn('python3', [path.join(__dirname, 'serve.py'), buildWeb, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.stdout.once('data', (d) => resolve({ server, url: String(d).trim() }));
  });
}

// Every console line of a page; errors are what the checks look at.
function watch(page) {
  const log = { lines: [], errors: [] };
  page.on('console', (m) => {
    const line = `${m.type()}: ${m.text()}`;
    log.lines.push(line);
    if (m.type() === 'error' || m.text().startsWith('ERROR: ')) log.errors.push(line);
  });
  page.on('pageerror', (e) => log.errors.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => log.errors.push(`request failed: ${r.url()} ${r.failure().errorText}`));
  return log;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const state = (page) => page.evaluate(() => gyrolla.state());

async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await state(page);
    if (last && test(last)) return last;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last && last.clGameData)}`);
}

// A button that takes a touch now.
const button = (s, name) => (s.clMenuTouchComponent || []).find((b) => b.name === name &&
  b.active && b.isInputEnabled && b.touchEventsEnabled && b.screenRect);
const onMainMenu = (s) => s.clMenuManager && s.clMenuManager.pSubMenu &&
  s.clMenuManager.pSubMenu.class === 'clSubMain' && s.clMenuManager.pCurrentState === 'IDLE' &&
  s.clGameManager.pMainMenu === 'Idle' && button(s, 'PlayArea'); // faded in: taps count
const player = (s) => s.clGameData.pPlayer;

// Taps a menu button where the game says it is (its screen rectangle: game pixels from the
// bottom left of the canvas), as a finger would.
async function tapButton(page, name) {
  const b = button(await waitFor(page, `the button ${name}`, (s) => button(s, name), 10000), name);
  const [x, y, w, h] = b.screenRect;
  const at = await page.evaluate(([cx, cy]) => {
    const canvas = document.getElementById('canvas');
    const r = canvas.getBoundingClientRect();
    return { x: r.left + cx * r.width / canvas.width, y: r.bottom - cy * r.height / canvas.height };
  }, [x + w / 2, y + h / 2]);
  await page.touchscreen.tap(at.x, at.y);
}

// The stored profile as the browser keeps it: IndexedDB's copy of the save folder.
function storedProfile(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/profiles.dat');
      get.onerror = () => reject(get.error);
      get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents) : null);
    };
  }));
}
// The profile's fields in order: version, tutorial flag (one byte), language, previous, current
// and best score, little-endian 32-bit.
const bestScoreIn = (bytes) => Buffer.from(bytes).readInt32LE(17);

// The summary with what names the machine taken out: the save folder and the log's own lines.
function comparable(summary, saveFolder) {
  const text = JSON.stringify(summary).split(saveFolder).join('<save>');
  const s = JSON.parse(text);
  delete s.log;
  return s;
}

async function main() {
  const { server, url } = await startServer();
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'gyrolla-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profileDir,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist', '--autoplay-policy=user-gesture-required'],
  });
  const figures = {};
  try {
    const page = await browser.newPage();
    await page.emulate(phone);
    const log = watch(page);
    await page.goto(url, { waitUntil: 'load' });
    let score = 0;

    await check('the page loads and the main menu appears with no error', async () => {
      await waitFor(page, 'the main menu', onMainMenu, 60000);
      figures.firstFrameMs = await page.evaluate(() => gyrolla.firstFrameMs);
      assert.deepStrictEqual(log.errors, []);
      await page.screenshot({ path: path.join(shots, 'menu.png') });
    });

    await check('a tap on the play area starts a run, and the ball circles', async () => {
      await tapButton(page, 'PlayArea');
      // The first run is the tutorial's: its button lets the ball go.
      await waitFor(page, 'the tutorial\'s button', (s) => button(s, 'GotIt') &&
        s.clMenuManager.pSubMenu.state.buttonShown, 20000);
      await tapButton(page, 'GotIt');
      await waitFor(page, 'the run to start', (s) => s.clGameData.pGame.pMode === 'Normal' &&
        s.clGameData.pGame.pRunning && player(s).pMove, 20000);
      // A point comes every 2 s of movement; by then the traffic is out.
      const s = await waitFor(page, 'a point', (x) => x.clGameData.pProperties.pScore >= 1 ||
        player(x).pKilled, 30000);
      await page.screenshot({ path: path.join(shots, 'run.png') });
      assert.ok(player(s).pMove && !player(s).pKilled, 'the ball stopped without a touch');
    });

    await check('a held finger stops the ball, and the run ends', async () => {
      await page.touchscreen.touchStart(195, 500);
      await waitFor(page, 'the ball to stop', (s) => !player(s).pMove && !player(s).pKilled, 5000);
      // Held still, the ball is a target: the turrets fire once it has stood for half a second.
      // Meanwhile count the frames the browser draws of this busy field.
      const before = await page.evaluate(() => ({ frame: gyrolla.state().frame, at: performance.now() }));
      await sleep(2000);
      const after = await page.evaluate(() => ({ frame: gyrolla.state().frame, at: performance.now() }));
      figures.busyFps = (after.frame - before.frame) / ((after.at - before.at) / 1000);
      const ended = await waitFor(page, 'the run to end', (s) => player(s).pKilled, 60000);
      await page.touchscreen.touchEnd();
      score = ended.clGameData.pProperties.pScore;
      assert.ok(score > 0, 'the run scored nothing');
      // The results come up after the ball's burst and the fade.
      await sleep(4000);
      await page.screenshot({ path: path.join(shots, 'results.png') });
      assert.deepStrictEqual(log.errors, []);
    });

    await check('after a reload the profile in IndexedDB holds the run\'s score', async () => {
      await page.waitForFunction(() => gyrolla.savesStored(), { timeout: 10000 });
      await page.reload({ waitUntil: 'load' });
      await waitFor(page, 'the main menu again', onMainMenu, 60000);
      const bytes = await storedProfile(page);
      assert.ok(bytes, 'no profiles.dat in IndexedDB');
      assert.strictEqual(bytes.length, 92);
      assert.strictEqual(bestScoreIn(bytes), score);
      assert.strictEqual((await state(page)).clProfileManager.pScore.pBest, score);
      assert.deepStrictEqual(log.errors, []);
    });
    await page.close();

    await check('one input script ends in the same state in the browser and natively', async () => {
      const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gyrolla-replay-'));
      const args = ['--dt', replay.dt, '--size', replay.size.join('x'), '--frames', String(replay.frames),
        '--mute', '--input', replayScript];
      execFileSync(nativeGame, ['--headless', ...args, '--save-dir', path.join(work, 'save'),
        '--state', path.join(work, 'native.json')], { stdio: ['ignore', 'ignore', 'pipe'] });
      const native = JSON.parse(fs.readFileSync(path.join(work, 'native.json'), 'utf8'));
      fs.rmSync(work, { recursive: true, force: true });

      // A fresh context: an empty IndexedDB, as the native run starts with an empty folder.
      const context = await browser.createBrowserContext();
      const replayPage = await context.newPage();
      await replayPage.setViewport({ width: replay.size[0], height: replay.size[1] });
      const replayLog = watch(replayPage);
      const script = 'data:text/plain;base64,' + fs.readFileSync(replayScript).toString('base64');
      const query = new URLSearchParams({ dt: replay.dt, size: replay.size.join('x'),
        frames: String(replay.frames), mute: '', input: script });
      await replayPage.goto(`${url}?${query}`, { waitUntil: 'load' });
      await replayPage.waitForFunction(() => gyrolla.finished || gyrolla.failed, { timeout: 240000 });
      const web = await state(replayPage);
      await context.close();
      assert.deepStrictEqual(replayLog.errors, []);
      assert.strictEqual(web.frame, replay.frames);
      assert.ok(native.clGameData.pProperties.pScore > 0, 'the replayed run scored nothing');
      assert.strictEqual(web.log.errors, native.log.errors);
      assert.deepStrictEqual(comparable(web, '/save'), comparable(native, native.clProfileManager.pFilePath.replace(/\/profiles\.dat$/, '')));
    });
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profileDir, { recursive: true, force: true });
  }
  const wasm = fs.statSync(path.join(buildWeb, 'gyrolla.wasm')).size;
  const data = fs.statSync(path.join(buildWeb, 'resources.data')).size;
  const gz = (f) => require('zlib').gzipSync(fs.readFileSync(path.join(buildWeb, f)), { level: 9 }).length;
  const mib = (n) => (n / 1048576).toFixed(2) + ' MiB';
  console.log(`figures: gyrolla.wasm ${mib(wasm)} (${mib(gz('gyrolla.wasm'))} gzipped), ` +
    `resources.data ${mib(data)} (${mib(gz('resources.data'))} gzipped), ` +
    `first frame after ${figures.firstFrameMs ? figures.firstFrameMs.toFixed(0) : '?'} ms, ` +
    `busy run at ${figures.busyFps ? figures.busyFps.toFixed(1) : '?'} frames a second`);
  console.log(`browser test: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(`ERROR: browser test: ${e && e.stack || e}`);
  process.exit(1);
});
