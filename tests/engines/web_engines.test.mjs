// tests/engines/web_engines.test.mjs -- exports played by PixiJS and Phaser themselves in
// headless Chromium: each engine's own loader reads the sheet and description, the sprite is
// placed at one point, and every frame's canvas pixels must be edit mode's view of that frame.
import assert from 'node:assert/strict';
import {copyFile, rm, writeFile} from 'node:fs/promises';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {openBrowser} from '../web/browser.mjs';
import {differences, editModeView, exportFixture, files, hitbox, keepRenders, kFrameCount,
  kHeight, kPoint, kWidth, top, variants} from './engine_fixture.mjs';

let dir;
let session;
const pixi = variants('pixi', 'json');
const phaser = variants('phaser', 'json');
before(async () => {
  dir = await exportFixture({...prefixed('pixi', pixi), ...prefixed('phaser', phaser)});
  await copyFile(join(top, 'node_modules/pixi.js/dist/pixi.min.js'), join(dir, 'pixi.min.js'));
  await copyFile(join(top, 'node_modules/phaser/dist/phaser.min.js'), join(dir, 'phaser.min.js'));
  await writeFile(join(dir, 'index.html'), '<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><body></body>');
  session = await openBrowser(dir);
});
after(async () => {
  await session?.close();
  if (dir) await rm(dir, {recursive: true, force: true});
});

function prefixed(name, set) {
  return Object.fromEntries(Object.entries(set).map(([k, v]) => [`${name}-${k}`, v]));
}

// Runs `play` in a fresh page with the engine's script; it resolves to one base64 RGBA picture
// a frame and the hit boxes as the engine hands them on.
async function renders(script, play, ...args) {
  const page = await session.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(session.base + 'index.html');
  await page.addScriptTag({url: script});
  const {pictures, hitboxes} = await page.evaluate(play, kWidth, kHeight, kPoint, ...args);
  await page.close();
  assert.deepEqual(errors, [], 'the engine reports no error');
  return {pictures: pictures.map((base64) => Buffer.from(base64, 'base64')), hitboxes};
}

// In the page: a canvas's pixels as base64 RGBA.
const kReadCanvas = `(canvas, w, h) => {
  const copy = document.createElement('canvas');
  copy.width = w;
  copy.height = h;
  const context = copy.getContext('2d');
  context.drawImage(canvas, 0, 0);
  const data = context.getImageData(0, 0, w, h).data;
  let text = '';
  for (let i = 0; i < data.length; ++i) text += String.fromCharCode(data[i]);
  return btoa(text);
}`;

function playPixi(w, h, point, json, animation, read) {
  const readCanvas = eval(read);
  return (async () => {
    const app = new PIXI.Application();
    await app.init({width: w, height: h, backgroundAlpha: 0, antialias: false,
      preference: 'webgl', preserveDrawingBuffer: true, autoStart: false});
    document.body.appendChild(app.canvas);
    const sheet = await PIXI.Assets.load(json);
    const sprite = new PIXI.AnimatedSprite(sheet.animations[animation]);
    sprite.position.set(point.x, point.y);
    app.stage.addChild(sprite);
    const pictures = [];
    const hitboxes = [];
    for (let i = 0; i < sprite.totalFrames; ++i) {
      sprite.gotoAndStop(i);
      app.render();
      pictures.push(readCanvas(app.canvas, w, h));
      hitboxes.push(sheet.data.frames[sheet.animations[animation][i].label].hitbox);
    }
    return {pictures, hitboxes};
  })();
}

function playPhaser(w, h, point, png, json, read, renderer) {
  const readCanvas = eval(read);
  return new Promise((done, failed) => {
    const game = new Phaser.Game({
      type: Phaser[renderer], width: w, height: h, transparent: true,
      // pixelArt turns on roundPixels, with which the canvas renderer draws every image half a
      // pixel larger (a fringe on any sprite, trimmed or not); without it, it is exact.
      ...(renderer === 'WEBGL' ? {pixelArt: true} : {antialias: false}),
      banner: false, audio: {noAudio: true}, render: {preserveDrawingBuffer: true},
      scene: {
        preload() {
          this.load.atlas('walk', png, json);
        },
        create() {
          const names = this.textures.get('walk').getFrameNames();
          this.anims.create({key: 'walk', frames: this.anims.generateFrameNames('walk')});
          const sprite = this.add.sprite(point.x, point.y, 'walk');
          sprite.play('walk');
          sprite.anims.pause();
          const frames = sprite.anims.currentAnim.frames;
          const pictures = [];
          let next = 0;
          const show = () => sprite.anims.setCurrentFrame(frames[next]);
          show();
          game.events.on('postrender', () => {
            pictures.push(readCanvas(game.canvas, w, h));
            if (++next === frames.length) {
              game.loop.stop();
              done({pictures, hitboxes: frames.map((f) => f.frame.customData.hitbox)});
            } else {
              show();
            }
          });
          if (names.length !== frames.length) failed(new Error('frames missing'));
        },
      },
    });
  });
}

function assertFramesLinedUp({pictures, hitboxes}, scale, what) {
  assert.equal(pictures.length, kFrameCount, `${what}: every frame`);
  assert.deepEqual(hitboxes, pictures.map((_, i) => hitbox(i, scale)), `${what}: hit boxes`);
  for (let i = 0; i < kFrameCount; ++i) {
    const wrong = differences(pictures[i], editModeView(i, scale));
    assert.deepEqual(wrong.slice(0, 8), [], `${what}, frame ${i + 1}: ${wrong.length} pixels differ`);
  }
}

for (const [name, args] of Object.entries(pixi)) {
  test(`PixiJS plays the ${name} sheet's frames at the anchor as edit mode shows them`, async () => {
    const played = await renders('pixi.min.js', playPixi, files(args).data, 'walk', kReadCanvas);
    await keepRenders('pixi', name, played.pictures, files(args).scale);
    assertFramesLinedUp(played, files(args).scale, `PixiJS ${name}`);
  });
}

// Both of Phaser's renderers: WebGL, which it takes where it can, and the 2D canvas.
for (const [name, args] of Object.entries(phaser)) {
  test(`Phaser plays the ${name} atlas's frames at the anchor as edit mode shows them`, async () => {
    const {sheet, data, scale} = files(args);
    for (const renderer of ['WEBGL', 'CANVAS']) {
      const played =
          await renders('phaser.min.js', playPhaser, sheet, data, kReadCanvas, renderer);
      if (renderer === 'WEBGL') await keepRenders('phaser', name, played.pictures, scale);
      assertFramesLinedUp(played, scale, `Phaser ${name} (${renderer})`);
    }
  });
}
