// A static server for the browser build on a loopback address:
//
//   node web/serve.mjs <folder> [--port N] [--settings a.json[:b.json...]]
//
// serves <folder> (build/web/game) and prints the page's address. Paths never leave the folder
// ("..", NUL and backslashes are refused); the content folders are links the build made. With
// --settings, /bin/settings.json is the merge of those files (a later file wins), made in memory:
// the development keys are handed only to a page on this machine and never written beside it.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".gif": "image/gif",
  ".otf": "font/otf",
  ".ttf": "font/ttf",
  ".mp3": "audio/mpeg",
  ".ogg": "audio/ogg",
  ".wav": "audio/wav",
  ".xml": "application/xml",
  ".txt": "text/plain; charset=utf-8",
};

function merge(into, from) {
  for (const [k, v] of Object.entries(from)) {
    if (v && typeof v === "object" && !Array.isArray(v) && into[k] && typeof into[k] === "object") merge(into[k], v);
    else into[k] = v;
  }
  return into;
}

// A settings file that cannot be used. Its message names the file and, for broken JSON, the
// position, never the content: a settings line may hold a key.
export class SettingsError extends Error {}

// Where a JSON text first goes wrong (its length when it ends early), found by reading it again:
// the parser's messages differ between Node versions and may quote the text.
function firstJsonFault(text) {
  let i = 0;
  const fail = () => {
    throw i;
  };
  const space = () => {
    while (i < text.length && " \t\r\n".includes(text[i])) i++;
  };
  const literal = (word) => {
    if (text.startsWith(word, i)) i += word.length;
    else fail();
  };
  const string = () => {
    if (text[i] !== '"') fail();
    i++;
    while (i < text.length && text[i] !== '"') {
      if (text[i] === "\\") i++;
      else if (text.charCodeAt(i) < 0x20) fail();
      i++;
    }
    if (i >= text.length) fail();
    i++;
  };
  const number = () => {
    const m = /^-?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?/.exec(text.slice(i));
    if (!m) fail();
    i += m[0].length;
  };
  const value = () => {
    space();
    const c = text[i];
    if (c === "{") {
      i++;
      space();
      if (text[i] === "}") return void i++;
      for (;;) {
        space();
        string();
        space();
        if (text[i] !== ":") fail();
        i++;
        value();
        space();
        if (text[i] === ",") { i++; continue; }
        if (text[i] === "}") return void i++;
        fail();
      }
    } else if (c === "[") {
      i++;
      space();
      if (text[i] === "]") return void i++;
      for (;;) {
        value();
        space();
        if (text[i] === ",") { i++; continue; }
        if (text[i] === "]") return void i++;
        fail();
      }
    } else if (c === '"') string();
    else if (c === "t") literal("true");
    else if (c === "f") literal("false");
    else if (c === "n") literal("null");
    else number();
  };
  try {
    value();
    space();
    return i < text.length ? i : text.length;
  } catch (at) {
    return Math.min(at, text.length);
  }
}

function readSettingsFile(file) {
  let text;
  try {
    text = readFileSync(file, "utf8");
  } catch (e) {
    throw new SettingsError(`cannot read the settings file "${file}" (${e.code || "unreadable"})`);
  }
  try {
    return JSON.parse(text);
  } catch (e) {
    // The parser's own message may quote the text (a secret, perhaps): only the position is told.
    const at = firstJsonFault(text);
    let where = " (it ends early)";
    if (at < text.length) {
      const before = text.slice(0, at);
      const line = before.split("\n").length;
      where = ` (line ${line}, column ${before.length - before.lastIndexOf("\n")}, byte ${at})`;
    }
    throw new SettingsError(`the settings file "${file}" is not valid JSON${where}`);
  }
}

// The settings document of the page, or null when no files were given.
export function settingsDocument(files) {
  if (!files || files.length === 0) return null;
  const merged = {};
  for (const f of files) merge(merged, readSettingsFile(f));
  return JSON.stringify(merged);
}

// Starts serving `root`; resolves to { server, url } once listening (port 0: any free port).
export function startServer({ root, port = 0, host = "127.0.0.1", settingsFiles = [], log = () => {} }) {
  const base = path.resolve(root);
  const settings = settingsDocument(settingsFiles);
  const server = createServer(async (req, res) => {
    const send = (status, body, type = "text/plain; charset=utf-8") => {
      res.writeHead(status, { "Content-Type": type, "Cache-Control": "no-store" });
      res.end(body);
    };
    if (req.method !== "GET" && req.method !== "HEAD") return send(405, "method not allowed\n");
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      return send(400, "bad address\n");
    }
    if (rel.includes("\0") || rel.includes("\\") || rel.split("/").includes("..")) return send(400, "bad address\n");
    if (rel === "/") rel = "/bin/index.html";
    if (rel === "/bin/settings.json" && settings !== null) return send(200, settings, TYPES[".json"]);
    const file = path.join(base, rel);
    if (file !== base && !file.startsWith(base + path.sep)) return send(400, "bad address\n");
    try {
      const info = await stat(file);
      if (!info.isFile()) return send(404, "not found\n");
      const body = await readFile(file);
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
        "Content-Length": body.length,
        "Cache-Control": "no-store",
      });
      res.end(req.method === "HEAD" ? undefined : body);
    } catch {
      log(`404 ${rel}`);
      send(404, "not found\n");
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const address = server.address();
      resolve({ server, url: `http://${host}:${address.port}` });
    });
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  const root = args.find((a, i) => !a.startsWith("--") && (i === 0 || !args[i - 1].startsWith("--")));
  const option = (name) => {
    const i = args.indexOf(name);
    return i >= 0 ? args[i + 1] : undefined;
  };
  if (!root) {
    console.error("usage: node web/serve.mjs <folder> [--port N] [--settings a.json[:b.json...]]");
    process.exit(2);
  }
  const settingsFiles = (option("--settings") || "").split(":").filter(Boolean);
  const port = Number(option("--port") || 8080);
  try {
    const { url } = await startServer({ root, port, settingsFiles, log: (t) => console.log(t) });
    console.log(`The game: ${url}/bin/index.html   (platform demo: ${url}/bin/index.html?demo)`);
  } catch (e) {
    // One line each, no trace: what the user can mend.
    if (e instanceof SettingsError) console.error(`serve: ${e.message}`);
    else if (e.code === "EADDRINUSE") console.error(`serve: port ${port} is in use (another play-web? QM_WEB_PORT chooses another)`);
    else console.error(`serve: cannot serve on 127.0.0.1:${port}: ${e.code || e.message}`);
    process.exit(1);
  }
}
