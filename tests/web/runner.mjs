// tests/web/runner.mjs -- the headless runner as the reference the page is compared with: runs a
// key script in a fresh copy of the editor's folder and reads back its shots (display memory
// through the palette) and its view pictures (what the window shows), both as RGB.
import {execFile} from 'node:child_process';
import {cp, mkdir, mkdtemp, readFile, rm, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {promisify} from 'node:util';

import {decode} from 'fast-png';

import {headlessExe, runDir} from './browser.mjs';

const run = promisify(execFile);

// In runScript's files: a folder of that name, where a save of the name fails.
export const kFolderInTheWay = Symbol('folder');

// Runs `script` with `files` ({name: bytes}) in the folder; returns the folder, stdout and the
// exit status. Shots go to the folder, view pictures to its view/. The caller removes the folder
// (`done()`).
export async function runScript(script, files = {}) {
  const dir = await mkdtemp(join(tmpdir(), 'fernleaf-runner-'));
  await cp(runDir, dir, {recursive: true});
  for (const [name, bytes] of Object.entries(files)) {
    if (bytes === kFolderInTheWay) {
      await mkdir(join(dir, name));
    } else {
      await writeFile(join(dir, name), bytes);
    }
  }
  await writeFile(join(dir, 'script.txt'), script);
  await mkdir(join(dir, 'view'));
  let stdout = '';
  let status = 0;
  try {
    // Recovery copies of a run the script leaves unfinished stay in the run's own folder: they
    // must not be offered to the next run.
    const env = {...process.env, XDG_STATE_HOME: join(dir, 'state')};
    ({stdout} = await run(headlessExe, ['--shots', dir, '--view', join(dir, 'view'), 'script.txt'],
                          {cwd: dir, env}));
  } catch (error) {
    stdout = error.stdout ?? '';
    status = error.code;
  }
  return {dir, stdout, status, done: () => rm(dir, {recursive: true, force: true})};
}

// A shot (8-bit palette PNG) as 320 x 200 RGB bytes, each index through its palette entry.
export async function shotRgb(path) {
  const png = decode(await readFile(path));
  if (png.width !== 320 || png.height !== 200 || !png.palette) {
    throw new Error(`${path}: not a 320 x 200 palette picture`);
  }
  const rgb = Buffer.alloc(320 * 200 * 3);
  for (let i = 0; i < 320 * 200; ++i) {
    const [r, g, b] = png.palette[png.data[i]];
    rgb[3 * i] = r;
    rgb[3 * i + 1] = g;
    rgb[3 * i + 2] = b;
  }
  return rgb;
}

// A view picture (8-bit RGB PNG) as 320 x 200 RGB bytes.
export async function viewRgb(path) {
  const png = decode(await readFile(path));
  if (png.width !== 320 || png.height !== 200 || png.channels !== 3 || png.depth !== 8) {
    throw new Error(`${path}: not a 320 x 200 RGB picture`);
  }
  return Buffer.from(png.data.buffer, png.data.byteOffset, png.data.length);
}
