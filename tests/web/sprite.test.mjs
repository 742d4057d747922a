// tests/web/sprite.test.mjs -- sprite files load in the page: one the page saved (after a
// reload, with L), and one the headless runner saved, opened with the Open button and dropped on
// the canvas; each frame shows in edit mode as the window shows it.
import assert from 'node:assert/strict';
import {mkdtemp, readFile, rm, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {dropOnCanvas, openBrowser, openPage, reopen, waitForCanvas} from './browser.mjs';
import {pressSteps, runnerScript} from './keys.mjs';
import {runScript, viewRgb} from './runner.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

const kPastIntro = [['wait', 1000], ['tap', 'Space', 1000]];
const arrows = (key, n) => Array.from({length: n}, () => ['tap', key, 0]);
// Two frames of different sizes captured from the title picture, saved as two.spr.
const kMakeSprite = [
  ['tap', 'Tab', 100], ['tap', 'Enter', 200], ...arrows('Right', 3), ...arrows('Down', 2),
  ['wait', 100], ['tap', 'Enter', 200], ['tap', 'Enter', 300], ['tap', 'Space', 300],
  ['tap', 'A', 200], ['tap', 'Y', 300], ['tap', 'PgUp', 300], ['hold', 'Esc', 400], ['wait', 300],
  ...arrows('Left', 4), ...arrows('Up', 2), ['tap', 'Enter', 200], ...arrows('Right', 5),
  ...arrows('Down', 7), ['wait', 100], ['tap', 'Enter', 200], ['tap', 'Enter', 300],
  ['tap', 'Space', 300], ['tap', 'S', 0], ['type', 'two.spr'], ['tap', 'Enter', 400],
  ['tap', 'Space', 300],
];
// After a load: its message, then each frame in edit mode.
const kShowFrames = [
  ['wait', 500], ['shot', 'loaded'], ['tap', 'Space', 300], ['tap', 'F10', 500], ['shot', 'first'],
  ['tap', 'PgUp', 500], ['shot', 'second'],
];
const kLoadByName = [['tap', 'L', 200], ['type', 'two.spr'], ['tap', 'Enter', 0]];

// The runner's view pictures of `steps` run in a folder holding `files`.
async function windowShots(steps, files = {}) {
  const reference = await runScript(runnerScript([...kPastIntro, ...steps]), files);
  try {
    const shots = {};
    for (const [what, name] of steps) {
      if (what === 'shot') shots[name] = await viewRgb(join(reference.dir, 'view', name + '.png'));
    }
    return {shots, sprite: await readFile(join(reference.dir, 'two.spr')).catch(() => null)};
  } finally {
    await reference.done();
  }
}

// Presses `steps` on the page, checking the canvas against the window's picture at each shot.
async function pressAndCompare(page, steps, shots) {
  await pressSteps(page, steps, async (name) => {
    const shown = await waitForCanvas(page, shots[name]);
    assert.ok(shown.equals(shots[name]), `the page shows the window's "${name}" screen`);
  });
}

let desktopSprite;
async function spriteTheDesktopSaved() {
  if (!desktopSprite) desktopSprite = (await windowShots(kMakeSprite)).sprite;
  assert.ok(desktopSprite && desktopSprite.length > 100, 'the runner saved two.spr');
  return desktopSprite;
}

test('a sprite the page saved loads again after a reload, frame for frame', async () => {
  const sprite = await spriteTheDesktopSaved();
  const {shots} = await windowShots([...kLoadByName, ...kShowFrames], {'two.spr': sprite});
  const page = await openPage(session);
  await pressSteps(page, [...kPastIntro, ...kMakeSprite]);
  await page.waitForFunction(() => Array.from(document.querySelectorAll('#files a'))
                                       .some((link) => link.textContent === 'two.spr'));
  await reopen(page);
  await pressSteps(page, kPastIntro);
  await pressAndCompare(page, [...kLoadByName, ...kShowFrames], shots);
  await page.close();
});

for (const how of ['opened with the Open button', 'dropped on the canvas']) {
  test(`a sprite the desktop saved, ${how}, loads frame for frame`, async () => {
    const sprite = await spriteTheDesktopSaved();
    const steps = [['drop', 'two.spr'], ...kShowFrames];
    const script = runnerScript(kPastIntro) + 'drop "two.spr"\n' + runnerScript(kShowFrames);
    const reference = await runScript(script, {'two.spr': sprite});
    const shots = {};
    for (const name of ['loaded', 'first', 'second']) {
      shots[name] = await viewRgb(join(reference.dir, 'view', name + '.png'));
    }
    await reference.done();
    assert.ok(!shots.first.equals(shots.second), 'the two frames differ');

    const page = await openPage(session);
    await pressSteps(page, kPastIntro);
    if (how.startsWith('opened')) {
      const dir = await mkdtemp(join(tmpdir(), 'fernleaf-open-'));
      try {
        await writeFile(join(dir, 'two.spr'), sprite);
        const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
        await chooser.accept([join(dir, 'two.spr')]);
        await pressAndCompare(page, steps.slice(1), shots);
      } finally {
        await rm(dir, {recursive: true, force: true});
      }
    } else {
      await dropOnCanvas(page, 'two.spr', sprite);
      await pressAndCompare(page, steps.slice(1), shots);
    }
    await page.close();
  });
}
