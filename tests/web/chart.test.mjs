// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the demonstration on view, in the page: the Dati dialog's downloads (the CSV the
// same bytes as the headless host's --data after the same keys, typed by a link), and the chart
// drawn from the same table as the demonstration runs, with the plan's columns or the user's, in
// the room the picture leaves, on a desktop, a phone and a tablet.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { devices } from 'playwright-core';

import { NATIVE, OUT, PAST_THE_TITLE, fields, leaveTitle, press, ready, siteForTheseTests, status, type } from './harness.mjs';

const PHONE = devices['Pixel 5'];
const TABLET = devices['Galaxy Tab S4'];
const TABLET_SIDEWAYS = devices['Galaxy Tab S4 landscape'];
const DESKTOP = { viewport: { width: 1280, height: 720 } };

const site = siteForTheseTests();

// The rod 100 cm long struck 5 cm below its centre, inclined 13°, the blow at 9°; 1 kg, 30 kg·m/s,
// steps of 0.05 s: a bounce, and out at the right edge in 398 steps.
const ROD = '4n{Enter}' + 'B'.repeat(5) + '{Enter}s{Enter}' + 'A'.repeat(14) + '{Enter}' + 'A'.repeat(10) + '{Enter}x' +
  fields(1, 30, 0.05) + 'nssk';
const ROTATIONS = '1' + fields(0.5, 0, 100, 0.5, 0, 50, 0.5, 0, 50) + 'n';

// The table the headless host writes after the same keys (--data), as bytes.
function headlessTable(program, keys, name) {
  const file = join(OUT, `${name}.headless.csv`);
  const r = spawnSync(join(NATIVE, program), ['--headless', '--keys', keys, '--data', file], { encoding: 'utf8', timeout: 60000 });
  assert.equal(r.status, 3, `${program} --headless ended with ${r.status}: ${r.stderr}`);
  return readFileSync(file);
}
function parseCsv(bytes) {
  const lines = bytes.toString('utf8').split('\r\n');
  assert.equal(lines.pop(), '', 'every line ends with CR LF');
  return { names: lines[0].split(','), rows: lines.slice(1).map((l) => l.split(',').map(Number)) };
}
const column = (table, name) => {
  const c = table.names.indexOf(name);
  assert.ok(c >= 0, `the table has ${name}`);
  return table.rows.map((r) => r[c]);
};

// A button of the page pressed as the device presses it.
const use = (page, touch, selector) => (touch ? page.tap(selector) : page.click(selector));
const chart = (page) => page.evaluate(() => window.motograf.chart());

async function openLink(program, keys, device) {
  return site.open(`/?keys=${encodeURIComponent(keys)}#${program}`, { device });
}

// Dati, then CSV: the download, its name and what the dialog says of it.
async function downloadCsv(page, touch, name) {
  await use(page, touch, '#mostra-dati');
  assert.equal(await page.evaluate(() => document.getElementById('dati').open), true, 'the dialog is open');
  const [download] = await Promise.all([page.waitForEvent('download'), use(page, touch, '#scarica-csv')]);
  const file = join(OUT, `${name}.browser.csv`);
  await download.saveAs(file);
  return { name: download.suggestedFilename(), bytes: readFileSync(file), said: await page.textContent('#dati-esito') };
}

// A workbook is offered as a download, or the dialog says why not (the program says it on its
// error output too, which is expected here).
async function workbookOrWhyNot(page, touch, program) {
  const downloads = [];
  page.on('download', (d) => downloads.push(d));
  await use(page, touch, '#scarica-xlsx');
  const said = await page.textContent('#dati-esito');
  const saved = said.match(/^tabella salvata in (\S+\.xlsx) \(\d+ righe\)$/);
  if (saved) {
    for (let tries = 0; tries < 100 && downloads.length === 0; ++tries) await page.waitForTimeout(20);
    assert.equal(downloads.length, 1, 'the workbook is downloaded');
    assert.equal(downloads[0].suggestedFilename(), saved[1]);
    const file = join(OUT, saved[1]);
    await downloads[0].saveAs(file);
    assert.equal(readFileSync(file).subarray(0, 4).toString('latin1'), 'PK\x03\x04', 'a workbook is a zip file');
    return;
  }
  assert.match(said, new RegExp(`^impossibile salvare la tabella ${program}-\\d{4}-\\d\\d-\\d\\d-\\d{6}(-\\d+)?\\.xlsx: \\S`));
  assert.equal(downloads.length, 0);
  let at = -1;
  for (let tries = 0; tries < 100 && at < 0; ++tries) {
    at = site.problems.findIndex((p) => p.startsWith(`a console error: ${program}: cannot save the table ${program}-`) && p.includes(".xlsx: "));
    if (at < 0) await page.waitForTimeout(20);
  }
  assert.ok(at >= 0, 'told on the error output');
  site.problems.splice(at, 1);
}

// The drawn points of each line are the table's rows (x, y) in their order, all of them while
// the table is short; the marked points are its marked rows.
function assertDrawsTheTable(drawn, table, x, ys, marked) {
  assert.equal(drawn.length, ys.length + (marked ? 1 : 0));
  ys.forEach((y, i) => {
    assert.deepEqual(drawn[i][0], column(table, x), `the x of ${y}`);
    assert.deepEqual(drawn[i][1], column(table, y), `the line of ${y}`);
  });
  if (marked) {
    const by = column(table, marked.by), rows = table.rows.filter((r, i) => by[i] === 1);
    assert.ok(rows.length > 0, 'some rows are marked');
    const xs = column({ ...table, rows }, x), yv = column({ ...table, rows }, marked.y);
    assert.deepEqual(drawn.at(-1), [xs, yv], 'the marked points');
  }
}

describe('Dati and the chart, for each demonstration', { concurrency: 3 }, () => {
  // Each run is typed by a link, so that the page computes the same rows at the same program
  // times as the headless host given the same keys.
  const cases = [
    {
      name: 'the rod on a desktop', program: 'motograf', keys: PAST_THE_TITLE + ROD, device: DESKTOP, mode: 'accanto',
      x: 'since_blow_s', ys: ['yc_model_px'], names: ['centro'], title: "Altezza del centro dell'asta", downward: true,
      marked: { name: 'rimbalzi', by: 'bounce', y: 'yc_model_px' },
    },
    {
      name: "CINEGRAF's rod on a phone", program: 'cinegraf', keys: PAST_THE_TITLE + ROD, device: PHONE, mode: 'sotto-tasti',
      x: 'since_blow_s', ys: ['yc_model_px'], names: ['centro'], title: "Altezza del centro dell'asta", downward: true,
      marked: { name: 'rimbalzi', by: 'bounce', y: 'yc_model_px' },
    },
    {
      name: 'the coupled rotations on a tablet', program: 'motograf', keys: PAST_THE_TITLE + ROTATIONS + '{wait 2000}x',
      device: TABLET, mode: 'sotto-tasti', x: 't_frames', ys: ['theta1_rad', 'theta2_rad', 'theta3_rad'],
      names: ['braccio 1', 'braccio 2', 'braccio 3'], title: 'Angoli dei tre bracci', downward: false,
    },
    {
      name: 'the helix on a phone', program: 'motograf', keys: PAST_THE_TITLE + '2' + fields(50, 1, 1), device: PHONE,
      mode: 'sotto-tasti', x: 'xr2_px', ys: ['yr2_px'], names: ['punto tracciato'], title: 'Cammino del punto tracciato',
      downward: true,
    },
    {
      name: 'the double pendulum on a desktop', program: 'motograf', keys: PAST_THE_TITLE + '31{wait 2500}x', device: DESKTOP,
      mode: 'accanto', x: 't_model', ys: ['x_model', 'y_model'], names: ['X', 'Y'], title: 'Coordinate del pendolo', downward: false,
    },
  ];
  for (const c of cases) {
    test(c.name, { timeout: 120000 }, async () => {
      const native = headlessTable(c.program, c.keys, c.name.replaceAll(' ', '-'));
      const table = parseCsv(native);
      const touch = !!c.device.hasTouch;
      const { page, context } = await openLink(c.program, c.keys, c.device);
      try {
        // While it runs the chart grows, once a picture at most, with the plan's columns.
        await page.waitForFunction(() => window.motograf.chart().points.length > 0, null, { timeout: 30000 });
        const early = await chart(page);
        await page.waitForFunction((n) => window.motograf.chart().rows > n + 20, early.rows, { timeout: 30000 });
        const later = await chart(page);
        assert.ok(later.points[0] > early.points[0], `the line grows: ${early.points[0]} then ${later.points[0]} points`);
        await ready(page, 60000);
        const end = await chart(page);
        assert.ok(end.updates <= (await status(page)).presents, `${end.updates} updates for ${(await status(page)).presents} pictures`);
        assert.equal(end.mode, c.mode);
        assert.equal(end.x, c.x);
        assert.deepEqual(end.ys, c.ys);
        assert.equal(end.title, c.title);
        assert.equal(end.downward, c.downward);
        assert.equal(end.yDirection, c.downward ? -1 : 1, 'the y axis runs downward where the plan says so');
        assert.deepEqual(await page.$$eval('#grafico-legenda .serie', (s) => s.map((e) => e.textContent)),
                         [...c.names, ...(c.marked ? [c.marked.name] : [])]);
        assert.equal(end.rows, table.rows.length, 'every row of the table');
        assertDrawsTheTable(await page.evaluate(() => window.motograf.chartPoints()), table, c.x, c.ys, c.marked);

        // The screen readers' table: the latest rows of the chart's columns.
        await page.waitForFunction((n) => document.querySelector('#grafico-tabella caption').textContent.includes(` ${n} `), table.rows.length);
        const text = await page.evaluate(() => {
          const t = document.getElementById('grafico-tabella');
          return { head: [...t.tHead.rows[0].cells].map((c) => c.textContent), last: [...t.tBodies[0].rows].at(-1).cells.length ?
            [...[...t.tBodies[0].rows].at(-1).cells].map((c) => Number(c.textContent)) : [] };
        });
        assert.deepEqual(text.head, [c.x, ...c.ys]);
        assert.deepEqual(text.last, [c.x, ...c.ys].map((n) => column(table, n).at(-1)));
        assert.equal(await page.getAttribute('#grafico-disegno', 'aria-hidden'), 'true');

        // Dati: the CSV is the headless host's, byte for byte, named as the screenshots are.
        const csv = await downloadCsv(page, touch, c.name.replaceAll(' ', '-'));
        assert.match(csv.name, new RegExp(`^${c.program}-\\d{4}-\\d\\d-\\d\\d-\\d{6}(-\\d+)?\\.csv$`));
        assert.ok(csv.bytes.equals(native), `the CSV differs from the headless host's (both in ${OUT})`);
        assert.equal(csv.said, `tabella salvata in ${csv.name} (${table.rows.length} righe)`);
        assert.match(await page.title(), new RegExp(`^${c.program.toUpperCase()} - tabella salvata in ${csv.name}`));
        await workbookOrWhyNot(page, touch, c.program);
        await use(page, touch, '#dati-chiudi');
        assert.equal((await status(page)).ended, null, 'the program goes on');

        // Nothing of it lies on the picture.
        const boxes = await page.evaluate(() => ['canvas', 'grafico', 'grafico-disegno'].map((id) =>
          document.getElementById(id).getBoundingClientRect().toJSON()));
        assert.ok(!overlap(boxes[0], boxes[1]), `the chart ${JSON.stringify(boxes[1])} lies off the picture ${JSON.stringify(boxes[0])}`);
        assert.ok(boxes[2].width > 100 && boxes[2].height > 80, `room to draw: ${boxes[2].width} x ${boxes[2].height}`);
      } finally {
        await context.close();
      }
    });
  }
});

const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
