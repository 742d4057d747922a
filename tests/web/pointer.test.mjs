// tests/web/pointer.test.mjs -- the mouse on the page: pointer events on the canvas reach the
// editor at the screen pixel under them, with the canvas stretched to 4:3 and with its picture
// letterboxed (as fullscreen shows it), and a dragged box shows as the runner shows it.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {openBrowser, openPage, sleep, waitForCanvas} from './browser.mjs';
import {runScript, viewRgb} from './runner.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

// The middle of screen pixel (x, y) in the page, for a canvas whose picture fills `picture`
// ({left, top, width, height} in page pixels).
function pagePoint(picture, x, y) {
  return [picture.left + (x + 0.5) * picture.width / 320,
          picture.top + (y + 0.5) * picture.height / 200];
}

async function dragOnPage(page, picture, from, to) {
  await page.mouse.move(...pagePoint(picture, ...from));
  await page.mouse.down();
  await sleep(150);
  await page.mouse.move(...pagePoint(picture, (from[0] + to[0]) / 2, (from[1] + to[1]) / 2));
  await sleep(150);
  await page.mouse.move(...pagePoint(picture, ...to));
  await sleep(150);
  await page.mouse.up();
  await sleep(150);
}

function runnerDrag(from, to) {
  return `mouse ${from[0]} ${from[1]}\npress\nwait 150\nmouse ${to[0]} ${to[1]}\nwait 150\n` +
      'release\nwait 300\n';
}

test('a box dragged on the canvas, stretched or letterboxed, is the box the runner drags', async () => {
  const first = [[100, 60], [150, 100]];
  const second = [[20, 30], [301, 187]];
  const reference = await runScript('wait 1000\ntap Space\nwait 1000\n' +
      runnerDrag(...first) + 'shot first\n' + runnerDrag(...second) + 'shot second\n');
  const firstView = await viewRgb(join(reference.dir, 'view', 'first.png'));
  const secondView = await viewRgb(join(reference.dir, 'view', 'second.png'));
  await reference.done();

  const page = await openPage(session);
  await sleep(500);
  await page.keyboard.press('Space', {delay: 100});
  await sleep(800);

  // The canvas as the page lays it out: a 2-pixel border around a picture stretched to fill it.
  const stretched = await page.$eval('#screen', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return {left: box.left + 2, top: box.top + 2, width: box.width - 4, height: box.height - 4};
  });
  await dragOnPage(page, stretched, ...first);
  assert.ok((await waitForCanvas(page, firstView)).equals(firstView),
            'the first box where the runner has it');

  // The picture letterboxed in a wider canvas, as in fullscreen: bars left and right.
  const letterboxed = await page.$eval('#screen', (canvas) => {
    canvas.style.cssText = 'width: 700px; height: 300px; border: 0; object-fit: contain;';
    const box = canvas.getBoundingClientRect();
    return {left: box.left + (700 - 480) / 2, top: box.top, width: 480, height: 300};
  });
  // A press on the bar beside the picture is no press
  await page.mouse.click(letterboxed.left - 40, letterboxed.top + 150);
  await dragOnPage(page, letterboxed, ...second);
  assert.ok((await waitForCanvas(page, secondView)).equals(secondView),
            'the second box where the runner has it');
  await page.close();
});
