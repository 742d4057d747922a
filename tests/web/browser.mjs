// tests/web/browser.mjs -- what the browser tests share: the page served from build-web/ and
// Debian's chromium, headless, driven through puppeteer-core; the canvas read back as pixels.
import {mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

import {serve} from '../../tools/serve_web.mjs';

export const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.FERNLEAF_WEB_DIR || join(top, 'build-web');
export const headlessExe =
    process.env.FERNLEAF_HEADLESS_EXE || join(top, 'build', 'fernleaf-spriter-headless');
export const runDir = process.env.FERNLEAF_RUN_DIR || join(top, 'build', 'run');
export const toolExe = process.env.FERNLEAF_TOOL_EXE || join(top, 'build', 'fernleaf-sprite');

// A served page and a browser of its own, with a fresh profile (so a fresh IndexedDB); `dir` is
// the folder served.
export async function openBrowser(dir = webDir) {
  const server = await serve(dir, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = await mkdtemp(join(tmpdir(), 'fernleaf-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required',
  ];
  // Chromium refuses to run as root inside its sandbox; CI runs the tests as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
  return {
    browser,
    base,
    profile,
    async close() {
      await browser.close();
      server.close();
      await rm(profile, {recursive: true, force: true});
    },
  };
}

// Opens the page and waits until the editor runs, its canvas focused.
export async function openPage(session) {
  const page = await session.browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(session.base + 'fernleaf-spriter.html');
  await page.waitForFunction(() => document.activeElement?.id === 'screen', {timeout: 20000});
  return page;
}

// Reloads the page, leaving it when it asks first; true when it asked.
export async function reopen(page) {
  let asked = false;
  const leave = (dialog) => {
    if (dialog.type() !== 'beforeunload') return;
    asked = true;
    dialog.accept();
  };
  page.on('dialog', leave);
  await page.reload();
  page.off('dialog', leave);
  await page.waitForFunction(() => document.activeElement?.id === 'screen', {timeout: 20000});
  return asked;
}

// The canvas's 320 x 200 pixels as RGB bytes, row by row.
export async function canvasRgb(page) {
  const data = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) {
      text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return btoa(text);
  });
  return Buffer.from(data, 'base64');
}

// Waits until the canvas shows `rgb` (a 192000-byte buffer), or gives up after `ms`.
export async function waitForCanvas(page, rgb, ms = 10000) {
  const until = Date.now() + ms;
  let shown = await canvasRgb(page);
  while (!shown.equals(rgb) && Date.now() < until) {
    await new Promise((ok) => setTimeout(ok, 100));
    shown = await canvasRgb(page);
  }
  return shown;
}

export function sleep(ms) {
  return new Promise((ok) => setTimeout(ok, ms));
}

// The bytes behind the download link of `name` in the page's list of files.
export async function folderFileBytes(page, name) {
  const base64 = await page.$$eval('#files a', async (links, wanted) => {
    const link = links.find((each) => each.textContent === wanted);
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return btoa(String.fromCharCode(...bytes));
  }, name);
  return Buffer.from(base64, 'base64');
}

// Drops files on the canvas as a file manager would.
export async function dropOnCanvas(page, name, bytes) {
  await page.evaluate((fileName, base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], fileName));
    const canvas = document.getElementById('screen');
    canvas.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer, bubbles: true}));
    canvas.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
  }, name, bytes.toString('base64'));
}
