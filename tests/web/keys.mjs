// tests/web/keys.mjs -- one list of key steps for both sides of a comparison: as a headless
// runner script, and pressed on the page in real time.
import {sleep} from './browser.mjs';

// The runner's key names for the keys the page's tests press (the browser's codes).
const kCodes = {
  Space: 'Space', Tab: 'Tab', Enter: 'Enter', Esc: 'Escape', Left: 'ArrowLeft',
  Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown', PgUp: 'PageUp', PgDn: 'PageDown',
  F1: 'F1', F3: 'F3', F5: 'F5', F10: 'F10', Backspace: 'Backspace',
};

function codeOf(key) {
  if (kCodes[key]) return kCodes[key];
  if (/^[A-Z]$/.test(key)) return 'Key' + key;
  throw new Error(`no browser code for ${key}`);
}

// Steps: ['tap', KEY, MS after], ['hold', KEY, MS held], ['type', TEXT], ['wait', MS],
// ['shot', NAME] (a picture of the screen, taken by the caller on the page).
export function runnerScript(steps) {
  let script = '';
  for (const [what, a, b] of steps) {
    if (what === 'tap') script += `tap ${a}\n` + (b ? `wait ${b}\n` : '');
    if (what === 'hold') script += `tap ${a} ${b}\n`;
    if (what === 'type') script += `type "${a}"\n`;
    if (what === 'wait') script += `wait ${a}\n`;
    if (what === 'shot') script += `shot ${a}\n`;
  }
  return script;
}

// Presses the steps on the page; at each shot, calls `onShot(name)` and waits for it.
export async function pressSteps(page, steps, onShot = async () => {}) {
  for (const [what, a, b] of steps) {
    if (what === 'tap') {
      await page.keyboard.press(codeOf(a), {delay: 60});
      if (b) await sleep(b);
    } else if (what === 'hold') {
      await page.keyboard.down(codeOf(a));
      await sleep(b);
      await page.keyboard.up(codeOf(a));
    } else if (what === 'type') {
      await page.keyboard.type(a, {delay: 50});
    } else if (what === 'wait') {
      await sleep(a);
    } else if (what === 'shot') {
      await onShot(a);
    }
  }
}
