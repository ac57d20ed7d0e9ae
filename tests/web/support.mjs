// What the browser tests share: a plain static server over the site, Debian's Chromium driven by
// puppeteer-core, a phone's screen, and a look at the page's pictures (PNG screenshots decoded here).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const SITE = path.resolve(process.env.INGOT_WEB_SITE || new URL('../../build/web', import.meta.url).pathname);
export const PHONE = {width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true};
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json'};

// Serves the site as any static server would (no special headers); `missing` files answer 404.
export function serve({missing = []} = {}) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(SITE, name);
    if (!file.startsWith(SITE) || missing.includes(name) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, {'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream', 'Content-Length': body.length});
    res.end(body);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => {
    resolve({url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise(r => server.close(r))});
  }));
}

export const CHROMIUM = process.env.INGOT_CHROMIUM || '/usr/bin/chromium';

// Headless Chromium drawing WebGL 2 on the CPU (SwiftShader); its own profile, so its storage
// (IndexedDB) starts empty and lasts while the browser does.
export async function launch(extraArgs = []) {
  const args = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ingot-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: 'new', args, userDataDir});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, {recursive: true, force: true});
  };
  return browser;
}

// A page at a phone's size with touch, whose console lines are kept.
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate({viewport: PHONE,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36'});
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.lines.push('pageerror: ' + e.message));
  return page;
}

// Resolves with the first console line matching `pattern` after `from` lines were seen.
export async function waitForLine(page, pattern, timeoutMs, from = 0) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const line = page.lines.slice(from).find(l => pattern.test(l));
    if (line) return line;
    if (Date.now() > end) throw new Error(`no console line like ${pattern} within ${timeoutMs} ms; the last ones:\n` +
      page.lines.slice(-15).join('\n'));
    await new Promise(r => setTimeout(r, 100));
  }
}

export const sleep = ms => new Promise(r => setTimeout(r, ms));

// --- Pictures ---------------------------------------------------------------------------------------

// An 8-bit RGB or RGBA PNG (what Chromium writes) as {width, height, rgba}.
export function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const len = buffer.readUInt32BE(at), type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = {2: 3, 6: 4}[body[9]];
      if (!channels) throw new Error('only RGB and RGBA PNGs');
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const cur = new Uint8Array(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = line[i];
      if (filter === 1) p += a;
      else if (filter === 2) p += b;
      else if (filter === 3) p += (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = p & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 4 + k] = cur[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? cur[x * channels + 3] : 255;
    }
    prev = cur;
  }
  return {width, height, rgba: out};
}

export async function picture(page) {
  const png = await page.screenshot({type: 'png'});
  return {png, ...decodePng(Buffer.from(png))};
}

// The middle (in CSS pixels) of the largest patch of pixels that `match` ([r, g, b]) accepts, within
// the band of rows [fromY, toY) given as shares of the height; null when there is none.
export function findPatch(pic, match, fromY = 0, toY = 1, step = 4) {
  const {width, height, rgba} = pic;
  const seen = new Uint8Array(width * height);
  let best = null;
  for (let y = Math.floor(fromY * height); y < Math.floor(toY * height); y += step) {
    for (let x = 0; x < width; x += step) {
      const i = y * width + x;
      if (seen[i] || !match(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2])) continue;
      // Flood fill on the sampling grid.
      let n = 0, sx = 0, sy = 0;
      const stack = [[x, y]];
      seen[i] = 1;
      while (stack.length) {
        const [px, py] = stack.pop();
        n++;
        sx += px;
        sy += py;
        for (const [dx, dy] of [[step, 0], [-step, 0], [0, step], [0, -step]]) {
          const qx = px + dx, qy = py + dy;
          if (qx < 0 || qy < 0 || qx >= width || qy >= height) continue;
          const j = qy * width + qx;
          if (seen[j] || !match(rgba[j * 4], rgba[j * 4 + 1], rgba[j * 4 + 2])) continue;
          seen[j] = 1;
          stack.push([qx, qy]);
        }
      }
      if (!best || n > best.n) best = {n, x: sx / n, y: sy / n};
    }
  }
  if (!best) return null;
  const scale = width / PHONE.width;
  return {x: best.x / scale, y: best.y / scale, area: best.n * step * step / (scale * scale)};
}

// Distinct colours (to 4 bits a channel) and the share of the most common one: a drawn scene has
// many colours and no single one covering most of it.
export function colourStats(pic) {
  const counts = new Map();
  const {rgba} = pic;
  for (let i = 0; i < rgba.length; i += 4 * 7) {
    const key = ((rgba[i] >> 4) << 8) | ((rgba[i + 1] >> 4) << 4) | (rgba[i + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const total = [...counts.values()].reduce((a, b) => a + b, 0);
  return {colours: counts.size, topShare: Math.max(...counts.values()) / total};
}

export function gzipSize(file) {
  return zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
}

export function hasChromium() {
  return spawnSync(CHROMIUM, ['--version']).status === 0;
}
