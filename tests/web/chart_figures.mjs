// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of the page's chart in docs/web.md: what its updates cost over a long run of the
// struck rod (a heavy rod let fall, bouncing where it lies, a row every 1/60 s of program time),
// at ten times real speed (ten rows an update; the chart's cost is an update's, not a row's),
// with the chart beside the picture. Not a test: it prints what it measures.
//   node tests/web/chart_figures.mjs [minutes of program time, 60] [site folder]   (CHROMIUM as for the test)
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';

import { serve } from './serve.mjs';

const minutes = Number(process.argv[2] ?? 60);
const site = resolve(process.argv[3] ?? 'build-web/site');
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const KEYS = 'tc{wait 400}4n{Enter}{Enter}n{Enter}{Enter}x100{Enter}0{Enter}0.01{Enter}nss{wait 100}k';

const server = await serve(site);
const browser = await chromium.launch({ executablePath: chromiumPath, chromiumSandbox: process.getuid?.() !== 0 });
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  await page.goto(`${server.origin}/?speed=10&keys=${encodeURIComponent(KEYS)}#motograf`);
  await page.waitForFunction(() => window.motograf?.chart()?.drawn && window.motograf.status().linkKeys === 0, null,
                             { timeout: 60000, polling: 100 });
  const rowsAtEnd = minutes * 60 * 60;
  let taken = 0, last = { rows: 0 };
  const window10 = [];
  console.log('rows        updates  mean ms  median ms  99th ms  max ms  points drawn  pictures/s');
  for (let step = 1; step <= 10; ++step) {
    const target = Math.round((rowsAtEnd * step) / 10);
    let costs = [];
    const s0 = await page.evaluate(() => [window.motograf.status().presents, performance.now()]);
    for (;;) {
      const got = await page.evaluate((from) => [window.motograf.chart(), window.motograf.chartCosts(from)], taken);
      costs = costs.concat(got[1]);
      taken += got[1].length;
      last = got[0];
      if (last.rows >= target) break;
      await page.waitForTimeout(1000);
    }
    const s1 = await page.evaluate(() => [window.motograf.status().presents, performance.now()]);
    window10.push(costs);
    console.log(`${String(last.rows).padEnd(11)} ${String(costs.length).padEnd(8)} ${mean(costs).toFixed(3).padEnd(8)} ${quantile(costs, 0.5).toFixed(3).padEnd(10)} ` +
                `${quantile(costs, 0.99).toFixed(3).padEnd(8)} ${Math.max(...costs).toFixed(3).padEnd(7)} ` +
                `${String(last.points.join('+')).padEnd(13)} ${((s1[0] - s0[0]) / ((s1[1] - s0[1]) / 1000)).toFixed(1)}`);
  }
  const all = window10.flat();
  // For comparison: uPlot given every row, at the chart's size, ten redraws each: as the page
  // draws (its own line through the points in their order), and by uPlot's own line for x that
  // grows, which thins the points to a column of pixels itself but still reads every row.
  const whole = await page.evaluate(() => {
    const api = window.Module.motografTable, names = api.columns(), n = api.count(), c = names.length, v = api.rows(0, n);
    const x = names.indexOf('since_blow_s'), y = names.indexOf('yc_model_px');
    const xs = new Array(n), ys = new Array(n);
    for (let i = 0; i < n; ++i) {
      xs[i] = v[i * c + x];
      ys[i] = v[i * c + y];
    }
    const box = document.getElementById('grafico-disegno').getBoundingClientRect();
    const holder = document.createElement('div');
    document.body.appendChild(holder);
    const line = (u, i, i0, i1) => {
      const d = u.data[i], p = new Path2D();
      for (let j = i0; j <= i1; ++j) {
        const px = u.valToPos(d[0][j], 'x', true), py = u.valToPos(d[1][j], 'y', true);
        if (j === i0) p.moveTo(px, py);
        else p.lineTo(px, py);
      }
      return { stroke: p, fill: null, clip: null, band: null, gaps: null, flags: 0 };
    };
    const base = { width: box.width, height: box.height, legend: { show: false }, cursor: { show: false }, select: { show: false } };
    const time = (options, data) => {
      const u = new window.uPlot(options, data, holder), t = [];
      for (let k = 0; k < 10; ++k) {
        const t0 = performance.now();
        u.batch(() => u.setData(data));
        t.push(performance.now() - t0);
      }
      u.destroy();
      return t.sort((a, b) => a - b)[5];
    };
    return {
      rows: n,
      path: time({ ...base, mode: 2, scales: { x: { time: false } }, series: [null, { stroke: '#5ff', paths: line, points: { show: false } }] }, [null, [xs, ys]]),
      uplot: time({ ...base, scales: { x: { time: false } }, series: [{}, { stroke: '#5ff', points: { show: false } }] }, [xs, ys]),
    };
  });
  console.log(`every one of the ${whole.rows} rows drawn by uPlot at the chart's size: ${whole.path.toFixed(1)} ms a redraw ` +
              `through the points in their order, ${whole.uplot.toFixed(1)} ms by uPlot's own line (medians of ten)`);
  console.log(`all ${all.length} updates: mean ${mean(all).toFixed(3)} ms, median ${quantile(all, 0.5).toFixed(3)} ms, 99th ${quantile(all, 0.99).toFixed(3)} ms, ` +
              `max ${Math.max(...all).toFixed(3)} ms; rows a run ${last.runRows.join(', ')}`);
} finally {
  await browser.close();
  await server.close();
}
