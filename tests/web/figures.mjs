// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of docs/web.md: sizes, time to the first picture, the cost of a frame of the
// coupled rotations and the CPU of an idle page. Not a test: it prints what it measures.
//   node tests/web/figures.mjs [site folder]   (after the build; CHROMIUM as for the test)
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

import { serve } from './serve.mjs';

const site = resolve(process.argv[2] ?? 'build-web/site');
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';

for (const f of readdirSync(site).filter((n) => /\.(wasm|js)$/.test(n)).sort()) {
  const bytes = readFileSync(join(site, f));
  console.log(`${f}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzipped`);
}

const server = await serve(site);
const browser = await chromium.launch({ executablePath: chromiumPath, chromiumSandbox: process.getuid?.() !== 0 });
const status = (page) => page.evaluate(() => window.motograf.status());
const ready = (page) => page.waitForFunction(() => {
  const s = window.motograf?.status();
  return s && s.waitingForKey && s.upToDate && s.keysAtWait === s.keysDelivered;
}, null, { polling: 20, timeout: 30000 });
const type = async (page, keys) => {
  for (const k of keys) {
    await ready(page);
    await page.keyboard.press(k);
  }
};
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Ticks of CPU (user and system) of this process's chromium processes: pid -> {kind, ticks}.
function chromiumTicks() {
  const ticks = new Map();
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      // Chromium rewrites its processes' titles: the arguments may be one string.
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'latin1').replaceAll('\0', ' ');
      if (!/^\S*chrom/.test(cmdline) || !isOurs(pid)) continue;
      const kind = /--type=(\S+)/.exec(cmdline)?.[1] ?? 'browser';
      const fields = readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      ticks.set(pid, { kind, ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // a process that has just gone
    }
  }
  return ticks;
}
function isOurs(pid) {
  for (let p = pid; p && p !== '1' && p !== '0'; p = readFileSync(`/proc/${p}/stat`, 'latin1').split(') ')[1].split(' ')[1])
    if (Number(p) === process.pid) return true;
  return false;
}

try {
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const page = await browser.newPage();
    await page.goto(`${server.origin}/#motograf`);
    await page.waitForFunction(() => window.motograf?.status()?.firstPictureAt !== null);
    loads.push((await status(page)).firstPictureAt);
    await page.close();
  }
  console.log(`page load to the title's first picture: median ${median(loads).toFixed(0)} ms (${loads.map((x) => x.toFixed(0)).join(', ')})`);

  const hz = 100;  // the kernel's clock ticks (USER_HZ) on Linux
  // Share of one CPU over 10 s, by kind of process, of the processes alive throughout.
  const idleCpu = async () => {
    const before = chromiumTicks();
    await new Promise((done) => setTimeout(done, 10000));
    const after = chromiumTicks();
    const byKind = {};
    for (const [pid, { kind, ticks }] of after) {
      if (before.has(pid)) byKind[kind] = (byKind[kind] ?? 0) + ticks - before.get(pid).ticks;
    }
    return Object.entries(byKind).map(([k, t]) => `${k} ${((t / hz / 10) * 100).toFixed(1)} %`).join(', ');
  };
  // For comparison, the site's own page with no program on it.
  const blank = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  await blank.goto(`${server.origin}/`);
  await blank.waitForTimeout(2000);  // past the start of its renderer
  console.log(`CPU with the choice of programs on view, over 10 s: ${await idleCpu()}`);
  await blank.close();

  const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  await page.goto(`${server.origin}/#motograf`);
  await page.waitForFunction(() => (window.motograf?.status()?.presents ?? 0) > 0);
  await page.keyboard.press('t');
  await type(page, ['c']);
  await ready(page);

  const waitsBefore = (await status(page)).waits;
  const idle = await idleCpu();
  console.log(`CPU while the index waits for a key, over 10 s: ${idle}; ` +
              `the program woke ${(await status(page)).waits - waitsBefore} times`);

  // The coupled rotations with the arms of the native frame measure (tests/web/frame_cost.cpp).
  const keys = [];
  for (const v of ['0.05', '0', '100', '-0.3', '0', '50', '0.7', '0', '50']) keys.push(...v, 'Enter');
  await type(page, ['1', ...keys, 'n']);
  await page.waitForTimeout(1000);
  const s0 = await status(page);
  const t0 = await page.evaluate(() => performance.now());
  await page.waitForTimeout(5000);
  const s1 = await status(page);
  const t1 = await page.evaluate(() => performance.now());
  const frames = (s1.programTime - s0.programTime) / (1000 / 60);
  console.log(`coupled rotations in the browser: ${((s1.busyMs - s0.busyMs) / frames * 1000).toFixed(0)} us of the thread a frame ` +
              `(drawing, the canvas, the waits), ${((s1.presents - s0.presents) / ((t1 - t0) / 1000)).toFixed(1)} pictures a second`);
} finally {
  await browser.close();
  await server.close();
}
