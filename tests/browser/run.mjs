// The browser tests: Debian's chromium, driven by playwright-core, loads the browser build from a
// loopback server.
//
//   node tests/browser/run.mjs --web build/web --native build/test [--filter GTEST_FILTER]
//
// 1. web_tests.html runs the WebAssembly unit tests of the browser backend (tests/browser/*Test.cpp)
//    against the local backend (started here on free ports, its certificate trusted only by this
//    browser profile); the audio tests stream music from a slow server started here
//    (window.QM_TEST_SLOW_MUSIC).
// 2. The game's page: the download progress reaches the page's bar, the page's version is asked
//    for and used, the splash stays up while the main flow has not asked to hide it, and the
//    first screen is saved (screenshots/ in the web build) beside the native headless one.
// 3. The platform's demo scene in the browser, saved beside the native one for comparison.
// Exits non-zero when anything fails.
import { chromium } from "playwright-core";
import { spawn, execFileSync } from "node:child_process";
import { createHash, X509Certificate } from "node:crypto";
import { createServer } from "node:net";
import { createServer as createHttpServer } from "node:http";
import { request as httpsRequest } from "node:https";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { startServer } from "../../web/serve.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const webBuild = path.resolve(option("--web", path.join(root, "build/web")));
const nativeBuild = path.resolve(option("--native", path.join(root, "build/test")));
const filter = option("--filter", "");
const shots = path.join(webBuild, "screenshots");
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures += 1;
}

// Temporary folders made here (they hold the development keys): removed at the end, whatever happened.
const temporaryFolders = [];
function temporaryFolder(prefix) {
  const folder = mkdtempSync(path.join(tmpdir(), prefix));
  temporaryFolders.push(folder);
  return folder;
}
function removeTemporaryFolders() {
  for (const folder of temporaryFolders.splice(0)) rmSync(folder, { recursive: true, force: true });
}
process.on("exit", removeTemporaryFolders);

// Resolves true once `condition()` holds, false when `ms` pass first. No fixed waits: checks come
// as soon as what they look at is there.
async function waitUntil(condition, ms) {
  const end = Date.now() + ms;
  while (!(await condition())) {
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 25));
  }
  return true;
}

function need(file, hint) {
  if (!existsSync(file)) {
    console.error(`browser tests: ${file} is missing (${hint})`);
    process.exit(1);
  }
}

need(path.join(webBuild, "game/bin/quillmark.wasm"), "run `make web-build NATIVE=build/test` first");
need(path.join(webBuild, "game/bin/web_tests.wasm"), "run `make web-build NATIVE=build/test` first");
need(path.join(nativeBuild, "bin/localbackend"), "build the native test preset first");
need(path.join(nativeBuild, "dev/server.pem"), "run scripts/dev-certs.sh build/test/dev build/test/server");

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// The local backend on free ports, with settings of its own and the matching game settings.
async function startLocalBackend() {
  const dev = path.join(nativeBuild, "dev");
  const base = JSON.parse(readFileSync(path.join(dev, "localbackend.json"), "utf8"));
  const game = JSON.parse(readFileSync(path.join(dev, "game-settings.json"), "utf8"));
  const work = temporaryFolder("qm-browser-");
  const ports = { backend: await freePort(), content: await freePort(), analytics: await freePort(), control: await freePort() };
  // The test control interface: the browser tests set the social network's switches through it.
  const settings = { ...base, backendPort: ports.backend, contentPort: ports.content, analyticsPort: ports.analytics,
                     control: true, controlPort: ports.control,
                     database: path.join(work, "localbackend.sqlite"), contentDir: path.join(nativeBuild, "server") };
  writeFileSync(path.join(work, "localbackend.json"), JSON.stringify(settings), { mode: 0o600 });
  game.backend.endpoint = `wss://127.0.0.1:${ports.backend}`;
  game.analytics.endpoint = `https://127.0.0.1:${ports.analytics}/events`;
  game.content.server_url = `https://127.0.0.1:${ports.content}/`;
  delete game.backend.trustStore;
  delete game.trustStore;
  writeFileSync(path.join(work, "game-settings.json"), JSON.stringify(game), { mode: 0o600 });
  const child = spawn(path.join(nativeBuild, "bin/localbackend"), ["--settings", path.join(work, "localbackend.json")],
                      { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" } });
  let log = "";
  child.stdout.on("data", (d) => (log += d));
  child.stderr.on("data", (d) => (log += d));
  // Ready once its backend port answers.
  const deadline = Date.now() + 15000;
  for (;;) {
    const up = await new Promise((resolve) => {
      const s = createServer().once("error", () => resolve(true)).listen(ports.backend, "127.0.0.1", () => s.close(() => resolve(false)));
    });
    if (up) break;
    if (child.exitCode !== null || Date.now() > deadline) throw new Error(`the local backend did not start:\n${log}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  return { child, ports, apiKey: base.apiKey, backendSettings: game.backend, gameSettings: path.join(work, "game-settings.json"), log: () => log };
}

// One command to the local backend's control interface (its certificate is the development CA's).
function controlCommand(backend, command) {
  const body = JSON.stringify(command);
  return new Promise((resolve) => {
    const req = httpsRequest({ host: "127.0.0.1", port: backend.ports.control, path: "/control", method: "POST",
                               ca: readFileSync(path.join(nativeBuild, "dev/ca.pem")),
                               headers: { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(body) } },
                             (res) => {
                               let text = "";
                               res.on("data", (d) => (text += d));
                               res.on("end", () => resolve(text));
                             });
    req.on("error", (e) => resolve(JSON.stringify({ error: e.message })));
    req.end(body);
  });
}

// A server of music on a slow line, for the streaming tests (any origin may fetch from it):
//   /music/slow.mp3   a level's music in parts of 4 KiB every 250 ms (16 KiB/s, several seconds)
//   /music/stall.mp3  its first 32 KiB at once, then nothing more on an open connection
async function startSlowMusicServer() {
  const file = path.join(nativeBuild, "server/qmk/assets/levels/00/01/sound/bg_loop.mp3");
  need(file, "the native build makes the content");
  const music = readFileSync(file);
  const timers = new Set();
  const server = createHttpServer((req, res) => {
    const headers = { "Content-Type": "audio/mpeg", "Access-Control-Allow-Origin": "*", "Cache-Control": "no-store" };
    if (req.url === "/music/stall.mp3") {
      res.writeHead(200, headers);
      res.write(music.subarray(0, 32 * 1024));
      return; // the connection stays open, silent, until the client gives up
    }
    if (req.url !== "/music/slow.mp3") {
      res.writeHead(404, headers);
      res.end("not here");
      return;
    }
    res.writeHead(200, { ...headers, "Content-Length": String(music.length) });
    let at = 0;
    const timer = setInterval(() => {
      res.write(music.subarray(at, at + 4096));
      at += 4096;
      if (at >= music.length) {
        clearInterval(timer);
        timers.delete(timer);
        res.end();
      }
    }, 250);
    timers.add(timer);
    req.on("close", () => { clearInterval(timer); timers.delete(timer); });
  });
  const port = await freePort();
  await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${port}`, bytes: music.length,
           close: () => { for (const t of timers) clearInterval(t); server.closeAllConnections(); server.close(); } };
}

// Chromium trusts the development server certificate's key, in this profile only.
function spkiHash(pemFile) {
  const cert = new X509Certificate(readFileSync(pemFile));
  const der = cert.publicKey.export({ type: "spki", format: "der" });
  return createHash("sha256").update(der).digest("base64");
}

async function withPage(browser, viewport, fn) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push(m.text()));
  page.on("pageerror", (e) => consoleLines.push(`PAGE ERROR: ${e.message}`));
  try {
    return await fn(page, consoleLines);
  } finally {
    await context.close();
  }
}

async function runUnitTests(browser, site, backend, slowMusic) {
  await withPage(browser, { width: 800, height: 600 }, async (page, lines) => {
    // The social tests set the local social network's switches (qmSocialControl(command) → the
    // reply's text) and answer the page's dialogs by themselves.
    await page.exposeFunction("qmSocialControl", (command) => controlCommand(backend, JSON.parse(command)));
    await page.addInitScript(({ wss, backendSettings, filter, music, social }) => {
      window.QM_TEST_WSS_URL = wss;
      window.QM_TEST_BACKEND = backendSettings;
      window.QM_TEST_FILTER = filter;
      window.QM_TEST_SLOW_MUSIC = music;
      window.QM_TEST_SOCIAL = social;
      window.QM_SOCIAL_AUTO_ANSWER = "send";
    }, { wss: `wss://127.0.0.1:${backend.ports.backend}/ws/${backend.apiKey}`,
         backendSettings: JSON.stringify(backend.backendSettings), filter, music: slowMusic.url,
         social: `https://127.0.0.1:${backend.ports.content}/social/` });
    await page.goto(`${site}/bin/web_tests.html`);
    let result = null;
    try {
      await page.waitForFunction(() => window.qmTestsResult !== undefined, null, { timeout: 240000 });
      result = await page.evaluate(() => window.qmTestsResult);
    } catch (e) {
      console.log(lines.join("\n"));
      check(false, `browser unit tests finished (${e.message})`);
      return;
    }
    const output = await page.evaluate(() => window.qmTestOutput.join("\n"));
    console.log(output);
    check(result === 0, "browser unit tests (web_tests) passed");
    // Whatever the page wrote, no access token reached its console.
    const tokens = await page.evaluate(() => window.qmSocialTokensSeen || []);
    const leaked = tokens.filter((t) => t && lines.some((l) => l.includes(t)));
    check(leaked.length === 0 && (tokens.length > 0 || filter !== ""),
          `no access token in the console (${tokens.length} tokens of the social tests looked for)`);
  });
}

async function runGamePage(browser, site) {
  await withPage(browser, { width: 1280, height: 720 }, async (page, lines) => {
    // A slow line (4 Mbit/s), so that the second part's download reports its progress several times.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 5, downloadThroughput: 512 * 1024, uploadThroughput: 512 * 1024 });
    await page.goto(`${site}/bin/index.html?version=9.9Test`);
    // The download is over when the display list has started: the entry's last progress report
    // equals the total.
    const done = await page
      .waitForFunction(() => {
        const p = window.qmPage.calls.filter((c) => c.name === "updateLoadingProgress");
        return p.length > 0 && p[p.length - 1].args[0] === p[p.length - 1].args[1] && p[p.length - 1].args[1] > 0;
      }, null, { timeout: 60000 })
      .then(() => true, () => false);
    check(done, "the program's download reached its total on the page's bar");
    // Start-up reads the version in its second step.
    const asked = await waitUntil(() => lines.some((l) => l.includes("app version 9.9Test (from the page)")), 30000);
    check(asked, "start-up read the page's version");
    const calls = await page.evaluate(() => window.qmPage.calls);
    const progress = calls.filter((c) => c.name === "updateLoadingProgress").map((c) => c.args);
    const growing = progress.every((a, i) => i === 0 || (a[0] >= progress[i - 1][0] && a[1] >= progress[i - 1][1]));
    check(progress.length >= 3 && growing && progress[progress.length - 1][0] > progress[0][0],
          `"updateLoadingProgress" reported growing values (${progress.length} reports)`);
    check(progress.every((a) => a.length === 2 && a[0] <= a[1]), "every report is (bytes loaded, bytes total)");
    check(calls.filter((c) => c.name === "getAppVersion").length === 1, `"getAppVersion" was asked once`);
    check(lines.some((l) => l.includes("app version 9.9Test (from the page)")), "the page's version replaced the built-in one");
    // The main flow hides the page's splash when the backend is ready and the pre-menu shows,
    // right after its second notice; never before it.
    const notices = () => window.qmPage.calls.filter((c) => c.name === "showLoadingNotification").map((c) => c.args[0]);
    const premenu = await page
      .waitForFunction(() => window.qmPage.splashHidden > 0, null, { timeout: 30000 })
      .then(() => true, () => false);
    check(premenu, "the main flow reached the pre-menu and hid the page's splash");
    const flow = await page.evaluate(() => window.qmPage.calls.map((c) => c.name));
    const firstHide = flow.indexOf("hideSplash");
    const notesBefore = flow.slice(0, Math.max(firstHide, 0)).filter((n) => n === "showLoadingNotification").length;
    check(firstHide >= 0 && notesBefore === 2,
          `the page's splash stays while the main flow has not asked to hide it (${notesBefore} notices before)`);
    check((await page.evaluate(notices)).join("|") === "Connecting...|Loading your case files...",
          "the page was told of the connection and of the login choice");
    const bar = await page.evaluate(() => document.getElementById("progress-bar").style.width);
    check(parseFloat(bar) === 100, `the page's progress bar is full (${bar})`);
    const errors = lines.filter((l) => l.startsWith("PAGE ERROR"));
    check(errors.length === 0, `no script errors on the page${errors.length ? ": " + errors.join("; ") : ""}`);
    await page.screenshot({ path: path.join(shots, "game_1280x720_browser.png") });

    // The pre-menu's play button (guest): 560 x 150 at (105, 318) of the 1500 x 844 design, which
    // fills this 16:9 view. The pre-menu is drawn at the frame after the splash goes; a touch
    // before it hits nothing, so it is given again until the login has started.
    const frames = (n) => page.evaluate((n) => new Promise((resolve) => {
      const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
      next(n);
    }), n);
    await frames(3);
    await page.screenshot({ path: path.join(shots, "game_pre_menu_1280x720_browser.png") });
    const scale = 1280 / 1500;
    const touched = await waitUntil(async () => {
      if ((await page.evaluate(notices)).length > 2) return true;
      await page.mouse.click((105 + 280) * scale, (318 + 75) * scale);
      await frames(10);
      return (await page.evaluate(notices)).length > 2;
    }, 15000);
    check(touched, "a touch on the pre-menu's play button started the guest login");
    const level = await waitUntil(() => lines.some((l) => l.includes("level run for 00_01")), 30000);
    check(level, "the guest login led to the first level's hand-over");
    check((await page.evaluate(notices)).slice(2).join("|") === "Preparing the scenes...|Almost ready!",
          "the page was told of the login and of the account");
    const tips = await page.evaluate(() => window.qmPage.calls.filter((c) => c.name === "showLoadingTip"));
    check(tips.length === 1 && /^[A-Z].*\.$/.test(String(tips[0].args[0])),
          `"showLoadingTip" was called once, with a tip (${tips.map((t) => t.args[0]).join("; ")})`);
    await frames(3);
    await page.screenshot({ path: path.join(shots, "game_first_level_1280x720_browser.png") });
    const laterErrors = lines.filter((l) => l.startsWith("PAGE ERROR"));
    check(laterErrors.length === 0, `no script errors in the flow${laterErrors.length ? ": " + laterErrors.join("; ") : ""}`);
    writeFileSync(path.join(shots, "game_console.txt"), lines.join("\n") + "\n");
  });
}

// A request dialog of the page, as the player sees it over the game, saved for a look.
async function runSocialDialog(browser, site, backend) {
  await withPage(browser, { width: 1280, height: 720 }, async (page, lines) => {
    const opened = JSON.parse(await controlCommand(backend, { command: "social", action: "openSession", fbId: "100001" }));
    await page.addInitScript((kept) => {
      window.localStorage.setItem("quillmark.social_session", JSON.stringify(kept));
    }, opened);
    await page.goto(`${site}/bin/index.html`);
    await page.waitForFunction(() => typeof window.inviteFriendPaginated === "function", null, { timeout: 30000 });
    const endpoint = `https://127.0.0.1:${backend.ports.content}/social/`;
    await page.evaluate((social) => {
      window.initSocialSdk({ appId: "quillmark-dev", endpoint: social, energyObjectId: "energy" });
      window.setInitFacebookFromSWF();
      window.getInvitableFriends(50, 50);
    }, endpoint);
    await page.waitForFunction(() => Object.keys(window.qmSocial.friends).length >= 2, null, { timeout: 10000 }).catch(() => {});
    const shown = await page.evaluate(() => {
      const ids = Object.keys(window.qmSocial.friends).slice(0, 2);
      window.inviteFriendPaginated(ids.join(","), "Come and play Quillmark with me!", ids, 1);
      return ids.length;
    });
    const visible = await page.locator(".social-dialog").waitFor({ timeout: 10000 }).then(() => true, () => false);
    check(shown > 0 && visible, `the page draws its invitation dialog (${shown} friends)`);
    await page.waitForFunction(() => [...document.querySelectorAll(".social-friend img")].every((i) => !i.src || i.complete),
                               null, { timeout: 10000 }).catch(() => {});
    await page.screenshot({ path: path.join(shots, "social_request_dialog_browser.png") });
    check(!lines.some((l) => l.includes(opened.accessToken)), "the dialog's page wrote no access token to its console");
  });
}

async function runDemo(browser, site) {
  await withPage(browser, { width: 1280, height: 720 }, async (page, lines) => {
    await page.goto(`${site}/bin/index.html?demo`);
    // The canvas as the page sees it: its size and how many colours a sample of it holds.
    const sample = () => page.evaluate(() => {
      const c = document.getElementById("canvas");
      const copy = document.createElement("canvas");
      copy.width = c.width;
      copy.height = c.height;
      const g = copy.getContext("2d");
      g.drawImage(c, 0, 0);
      const d = g.getImageData(0, 0, copy.width, copy.height).data;
      const colours = new Set();
      for (let i = 0; i < d.length; i += 4 * 97) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      return { width: c.width, height: c.height, colours: colours.size };
    });
    let pixels = await sample();
    await waitUntil(async () => (pixels = await sample()).colours > 50, 30000);
    check(pixels.width === 1280 && pixels.height === 720, `the canvas draws at the page's size (${pixels.width}x${pixels.height})`);
    check(pixels.colours > 50, `the demo scene is drawn on WebGL (${pixels.colours} colours sampled)`);
    const errors = lines.filter((l) => l.startsWith("PAGE ERROR"));
    check(errors.length === 0, `no script errors in the demo${errors.length ? ": " + errors.join("; ") : ""}`);
    await page.locator("#canvas").screenshot({ path: path.join(shots, "demo_1280x720_browser.png") });
  });
}

// The same screens from the native headless program, for comparison by eye.
function nativeScreenshots() {
  const exe = path.join(nativeBuild, "game/bin/quillmark");
  const env = { ...process.env, ASAN_OPTIONS: "detect_leaks=0",
                QUILLMARK_SETTINGS: path.join(nativeBuild, "settings/development.json") };
  for (const [name, extra] of [["game_1280x720_native.png", []], ["demo_1280x720_native.png", ["--demo"]]]) {
    try {
      execFileSync(exe, ["--headless", "--size", "1280x720", "--frames", "90", "--screenshot", path.join(shots, name),
                         "--data-dir", temporaryFolder("qm-native-"), ...extra],
                   { env, stdio: "ignore", timeout: 120000 });
    } catch (e) {
      console.log(`note: no native screenshot ${name} (${e.message})`);
    }
  }
}

mkdirSync(shots, { recursive: true });
const backend = await startLocalBackend();
const slowMusic = await startSlowMusicServer();
const { server, url } = await startServer({ root: path.join(webBuild, "game"),
  settingsFiles: [path.join(nativeBuild, "settings/development.json"), backend.gameSettings] });
const browser = await chromium.launch({
  executablePath: process.env.QM_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox", "--autoplay-policy=no-user-gesture-required",
         `--ignore-certificate-errors-spki-list=${spkiHash(path.join(nativeBuild, "dev/server.pem"))}`],
});
try {
  await runUnitTests(browser, url, backend, slowMusic);
  if (!filter) {
    await runGamePage(browser, url);
    await runSocialDialog(browser, url, backend);
    await runDemo(browser, url);
    nativeScreenshots();
  }
} catch (e) {
  check(false, `the browser run went through (${e.stack || e})`);
} finally {
  await browser.close();
  server.close();
  slowMusic.close();
  backend.child.kill();
  removeTemporaryFolders();
}
console.log(failures === 0 ? "browser tests: all passed" : `browser tests: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
