// SPDX-License-Identifier: GPL-3.0-or-later
// The page's task time over 10 s (Chromium's performance metrics) on the screens that wait for a
// key: the title page after its ellipse and the credits page (both poll the keyboard), the index
// and the end of a pendulum (both wait in ReadKey).
//   node bench/idle_cpu_web.mjs [site folder] [seconds]   (after the browser build and
//   `npm ci` in tests/web; CHROMIUM names the browser, /usr/bin/chromium by default)
import { resolve } from 'node:path';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { serve } from '../tests/web/serve.mjs';

const site = resolve(process.argv[2] ?? 'build-web/site');
const seconds = Number(process.argv[3] ?? 10);
const server = await serve(site);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  chromiumSandbox: process.getuid?.() !== 0,
});
try {
  const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const measure = async (what) => {
    const a = await taskSeconds();
    const waits = (await page.evaluate(() => window.motograf.status())).waits;
    await page.waitForTimeout(seconds * 1000);
    const b = await taskSeconds();
    const woke = (await page.evaluate(() => window.motograf.status())).waits - waits;
    console.log(`${what.padEnd(40)} ${(b - a).toFixed(3)} s of the page's tasks in ${seconds} s, the program woke ${woke} times`);
  };
  await page.goto(`${server.origin}/#motograf`);
  await page.waitForTimeout(12000);  // the ellipse takes 11.2 s
  await measure('title page, after the ellipse (polls)');
  await page.keyboard.press('x');
  await page.waitForTimeout(500);
  await measure('credits page (polls)');
  await page.keyboard.press('x');
  await page.waitForTimeout(1000);
  await measure('index (ReadKey)');
  await page.keyboard.press('3');
  await page.waitForTimeout(1000);
  await page.keyboard.press('1');
  await page.waitForTimeout(3000);
  await page.keyboard.press('x');
  await page.waitForTimeout(500);
  await measure('end of a pendulum (ReadKey)');
} finally {
  await browser.close();
  await server.close();
}
