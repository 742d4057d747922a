// bench/web_cost.mjs -- what the web page costs: the size of its .wasm and .js, and the CPU the
// page takes while the editor idles in capture mode and in edit mode, measured through the
// browser's performance tools (the main thread's task time) and, as information, the CPU time of
// every process of the browser; beside them, as a reference, a page that does nothing but run a
// timer 55 times a second (about as often as the editor's waiting loops wake). Prints one line a
// figure. The figures have no goal: the browser, not the editor, sets most of them.
import {readFileSync, readdirSync, statSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {openBrowser, openPage, sleep, webDir} from '../tests/web/browser.mjs';

const kSeconds = Number(process.env.FERNLEAF_WEB_IDLE_SECONDS || 10);

function sizeLine(name) {
  const bytes = readFileSync(join(webDir, name));
  const gzip = gzipSync(bytes, {level: 9}).length;
  console.log(`size ${name}: ${bytes.length} bytes (${gzip} gzipped)`);
}

// CPU ticks (utime + stime) of `pid` and every process below it.
function treeTicks(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      const ticks = Number(fields[11]) + Number(fields[12]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({pid: Number(entry), ticks});
    } catch {
      // The process ended while we looked.
    }
  }
  let total = 0;
  const own = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const ownFields = own.slice(own.lastIndexOf(')') + 2).split(' ');
  total += Number(ownFields[11]) + Number(ownFields[12]);
  const pending = [pid];
  while (pending.length > 0) {
    for (const child of children.get(pending.pop()) || []) {
      total += child.ticks;
      pending.push(child.pid);
    }
  }
  return total;
}

async function taskSeconds(cdp) {
  const {metrics} = await cdp.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

async function idleCost(label, cdp, browserPid, info = '') {
  const tickHz = 100;  // USER_HZ on Linux
  const task0 = await taskSeconds(cdp);
  const ticks0 = treeTicks(browserPid);
  const wall0 = Date.now();
  await sleep(kSeconds * 1000);
  const wall = (Date.now() - wall0) / 1000;
  const task = (await taskSeconds(cdp) - task0) / wall;
  const whole = (treeTicks(browserPid) - ticks0) / tickHz / wall;
  console.log(`${info}idle cost, ${label}: ${task.toFixed(4)} CPU s per s on the page's main ` +
              `thread, ${whole.toFixed(4)} for the whole browser (over ${wall.toFixed(1)} s)`);
}

sizeLine('fernleaf-spriter.wasm');
sizeLine('fernleaf-spriter.js');
console.log(`(info) size fernleaf-spriter.html: ${statSync(join(webDir, 'fernleaf-spriter.html')).size} bytes`);

const session = await openBrowser();
try {
  const page = await openPage(session);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable', {timeDomain: 'threadTicks'});
  await sleep(1000);
  await page.keyboard.press('Space', {delay: 100});
  await sleep(2000);
  await idleCost('capture mode', cdp, session.browser.process().pid);
  await page.keyboard.press('F10', {delay: 100});
  await sleep(2000);
  await idleCost('edit mode', cdp, session.browser.process().pid);
  await page.close();

  const reference = await session.browser.newPage();
  await reference.setContent('<script>(function tick() { setTimeout(tick, 18); })();</script>');
  const referenceCdp = await reference.createCDPSession();
  await referenceCdp.send('Performance.enable', {timeDomain: 'threadTicks'});
  await sleep(1000);
  await idleCost('a page with only a 55 Hz timer', referenceCdp, session.browser.process().pid,
                 '(info) ');
} finally {
  await session.close();
}
