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

import { NATIVE, OUT, PAST_THE_TITLE, fields, leaveTitle, press, ready, siteForTheseTests, status } from './harness.mjs';

// A phone upright with room for the chart between the picture and the keys (the Pixel 5 has not,
// now that its toolbar has two rows: below, the chart opens there in the keys' place).
const PHONE = devices['Pixel 7'];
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

describe('the Dati dialog', { concurrency: true }, () => {
  test('before any demonstration there is no table to take, and the page says so', async () => {
    const { page, context } = await site.openProgram('motograf', { viewport: DESKTOP.viewport });
    try {
      await leaveTitle(page);
      assert.equal(await page.isVisible('#grafico-vuoto'), true, 'the chart says what will come');
      const downloads = [];
      page.on('download', (d) => downloads.push(d));
      await page.click('#mostra-dati');
      assert.equal(await page.textContent('#dati-tabella'), 'Nessuna dimostrazione ancora: la tabella comincia con la prima.');
      await page.click('#scarica-csv');
      assert.equal(await page.textContent('#dati-esito'), 'nessuna tabella da salvare: nessuna dimostrazione in corso');
      await page.waitForTimeout(300);
      assert.equal(downloads.length, 0);
    } finally {
      await context.close();
    }
  });

  // The keys typed while the dialog is open are its own (Tab, Escape, the arrows of its list),
  // not the program's; Ctrl+Shift+F12 saves the same CSV as the dialog does.
  test("the dialog's keys are not the program's; another x and other lines are drawn from the same rows", { timeout: 90000 }, async () => {
    const keys = PAST_THE_TITLE + ROD;
    const native = parseCsv(headlessTable('motograf', keys, 'columns'));
    const { page, context } = await openLink('motograf', keys, DESKTOP);
    try {
      await ready(page, 60000);
      const delivered = (await status(page)).keysDelivered;
      await page.click('#mostra-dati');
      await press(page, '1');
      await press(page, 'Escape');
      assert.equal(await page.evaluate(() => document.getElementById('dati').open), false, 'Escape closes the dialog');
      assert.equal((await status(page)).keysDelivered, delivered, 'no key reached the program');

      await page.click('#mostra-dati');
      await page.selectOption('#grafico-x', { label: 't_s' });
      await page.getByLabel('xc_px', { exact: true }).check();
      let now = await chart(page);
      assert.equal(now.x, 't_s');
      assert.deepEqual(now.ys, ['xc_px', 'yc_model_px']);
      assert.equal(now.title, 'xc_px rispetto a t_s');
      assert.equal(now.yDirection, 1, 'a column the plan does not draw runs upward');
      assertDrawsTheTable(await page.evaluate(() => window.motograf.chartPoints()), native, 't_s', ['xc_px', 'yc_model_px'],
                          { by: 'bounce', y: 'yc_model_px' });
      await page.getByLabel('yc_model_px', { exact: true }).uncheck();
      await page.getByLabel('xc_px', { exact: true }).click();
      assert.equal(await page.getByLabel('xc_px', { exact: true }).isChecked(), true, 'a chart keeps one line at least');
      assert.deepEqual((await chart(page)).ys, ['xc_px']);
      await page.click('#grafico-predefinito');
      now = await chart(page);
      assert.deepEqual([now.x, now.ys, now.title, now.yDirection], ['since_blow_s', ['yc_model_px'], "Altezza del centro dell'asta", -1]);
      await page.click('#dati-chiudi');

      const [download] = await Promise.all([page.waitForEvent('download'), press(page, 'Control+Shift+F12')]);
      const file = join(OUT, 'columns.key.csv');
      await download.saveAs(file);
      assert.ok(parseCsv(readFileSync(file)).rows.length === native.rows.length && readFileSync(file).equals(readFileSync(join(OUT, 'columns.headless.csv'))));
      assert.equal((await status(page)).keysDelivered, delivered);
    } finally {
      await context.close();
    }
  });

  // The double pendulum at ten times real speed: 500 rows a second of the page.
  test('a long run is drawn with a bounded number of points, through rows of the table, keeping its extremes', { timeout: 90000 }, async () => {
    const { page, context } = await site.open(`/?speed=10&keys=${encodeURIComponent(PAST_THE_TITLE + '31')}#motograf`, DESKTOP);
    try {
      await page.waitForFunction(() => window.motograf?.chart().rows > 6000, null, { timeout: 60000, polling: 200 });
      await press(page, 'x');
      await ready(page);
      const { bytes } = await downloadCsv(page, false, 'long');
      const table = parseCsv(bytes);
      await page.waitForFunction((n) => window.motograf.chart().rows === n, table.rows.length);
      const facts = await chart(page), drawn = await page.evaluate(() => window.motograf.chartPoints());
      assert.deepEqual(facts.ys, ['x_model', 'y_model']);
      const t = column(table, 't_model');
      ['x_model', 'y_model'].forEach((name, i) => {
        const [xs, ys] = drawn[i], y = column(table, name);
        // Runs of rows, each drawn by its first and last rows and those of its least and greatest
        // values: four points at most of a run, for 1024 runs and the last ones.
        assert.ok(xs.length <= 4 * 1024 + 5 && xs.length < table.rows.length / 1.5, `${xs.length} points for ${table.rows.length} rows`);
        let row = 0;
        for (let p = 0; p < xs.length; ++p, ++row) {
          while (row < t.length && !(t[row] === xs[p] && y[row] === ys[p])) ++row;
          assert.ok(row < t.length, `point ${p} (${xs[p]}, ${ys[p]}) of ${name} is a row of the table, after the one before`);
        }
        assert.deepEqual([xs[0], ys[0], xs.at(-1), ys.at(-1)], [t[0], y[0], t.at(-1), y.at(-1)], 'the first row and the last');
        assert.ok(ys.includes(Math.min(...y)) && ys.includes(Math.max(...y)), `the least and the greatest ${name}`);
      });
    } finally {
      await context.close();
    }
  });
});

// Where the chart goes, on screens of every shape: the picture keeps the size it has without it.
describe('the chart in the room the picture leaves', { concurrency: true }, () => {
  const SMALL_PHONE = { viewport: { width: 360, height: 560 }, hasTouch: true, isMobile: true };
  const screens = [
    { name: 'a desktop window 1280 x 720', device: DESKTOP, mode: 'accanto' },
    { name: 'a desktop window 1920 x 1080', device: { viewport: { width: 1920, height: 1080 } }, mode: 'accanto' },
    { name: 'an upright window 600 x 900', device: { viewport: { width: 600, height: 900 } }, mode: 'sotto' },
    { name: 'a phone upright', device: PHONE, mode: 'sotto-tasti' },
    { name: 'a tablet upright', device: TABLET, mode: 'sotto-tasti' },
    { name: 'a desktop window 1024 x 768', device: { viewport: { width: 1024, height: 768 } }, mode: '' },
    { name: 'a smaller phone upright', device: devices['Pixel 5'], mode: '' },
    { name: 'a phone sideways', device: devices['Pixel 5 landscape'], mode: '' },
    { name: 'a Pixel 7 sideways', device: devices['Pixel 7 landscape'], mode: '' },
    { name: 'a tablet sideways', device: TABLET_SIDEWAYS, mode: '' },
    { name: 'a small phone upright', device: SMALL_PHONE, mode: '' },
  ];
  const layout = (page) => page.evaluate(() => {
    const rect = (e) => e.getBoundingClientRect().toJSON();
    const keys = [...document.querySelectorAll('#tasti button')].filter((b) => b.offsetParent !== null);
    return {
      canvas: rect(document.getElementById('canvas')), chart: rect(document.getElementById('grafico')),
      bar: rect(document.getElementById('barra')), width: innerWidth, height: innerHeight,
      shown: !document.getElementById('grafico').hidden, mode: window.motograf.chart().mode, keys: keys.map(rect),
      scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
    };
  });
  // The picture as the page lays it out without a chart (browser.test.mjs and touch.test.mjs):
  // beside the toolbar's strip (a column of buttons, two with a finger) or above its rows, and
  // sideways the keys' room beside it, 274 to 400 pixels.
  function pictureWithout(l, keysShown) {
    const sideways = l.width >= (l.height * 6) / 5;
    if (keysShown && !sideways) return { width: l.width, height: (l.width * 3) / 4 };
    const strip = sideways ? l.bar.width : l.bar.height;
    const side = keysShown ? Math.min(Math.max(274 + strip, l.width - (l.height * 4) / 3), 400 + strip) : strip;
    const w = sideways ? l.width - side : l.width, h = sideways ? l.height : l.height - strip;
    return { width: Math.min(w, (h * 4) / 3), height: Math.min(h, (w * 3) / 4) };
  }
  function assertPlaced(l, keysShown, what) {
    const expected = pictureWithout(l, keysShown);
    assert.ok(Math.abs(l.canvas.width - expected.width) < 1 && Math.abs(l.canvas.height - expected.height) < 1,
              `${what}: the picture is ${l.canvas.width} x ${l.canvas.height}, not ${expected.width} x ${expected.height}`);
    assert.ok(l.scroll[0] <= l.width && l.scroll[1] <= l.height, `${what}: nothing to scroll`);
    for (const k of l.keys) assert.ok(k.height >= 44 && k.width >= 44 && !overlap(k, l.canvas) && !(l.shown && overlap(k, l.chart)));
    if (!l.shown) return;
    const c = l.chart;
    assert.ok(!overlap(c, l.canvas), `${what}: the chart ${JSON.stringify(c)} lies off the picture ${JSON.stringify(l.canvas)}`);
    assert.ok(!overlap(c, l.bar), `${what}: and off the toolbar`);
    assert.ok(c.left >= -0.5 && c.top >= -0.5 && c.right <= l.width + 0.5 && c.bottom <= l.height + 0.5, `${what}: on the screen`);
    assert.ok(c.width >= 240 && c.height >= 140, `${what}: the chart is ${c.width} x ${c.height}`);
    if (l.mode === 'accanto') assert.ok(c.left >= l.canvas.right - 0.5 && c.right <= l.bar.left + 0.5, `${what}: beside the picture`);
    if (l.mode === 'sotto' || l.mode === 'sotto-tasti') assert.ok(c.top >= l.canvas.bottom - 0.5 && c.bottom <= l.bar.top + 0.5, `${what}: below it`);
  }
  for (const s of screens) {
    test(`on ${s.name}, ${s.mode ? `the chart is ${s.mode}` : 'the chart opens where the keys go'}`, async () => {
      const { page, context } = await site.openProgram('motograf', { device: s.device });
      try {
        const touch = !!s.device.hasTouch;
        let l = await layout(page);
        assert.equal(l.mode, s.mode);
        assert.equal(l.shown, !!s.mode);
        assertPlaced(l, touch, 'as it comes');
        // Hidden and shown again from the dialog; where there is no room it opens in the keys' place.
        const toggle = async () => {
          await use(page, touch, '#mostra-dati');
          await use(page, touch, '#grafico-mostra');
          await use(page, touch, '#dati-chiudi');
          return layout(page);
        };
        l = await toggle();
        if (s.mode) {
          assert.equal(l.shown, false, 'hidden');
          assertPlaced(l, touch, 'hidden');
          l = await toggle();
          assert.equal(l.mode, s.mode);
          return;
        }
        assert.equal(l.mode, 'pannello');
        assert.equal(await page.isVisible('#tasti'), false, 'the chart in place of the keys');
        assertPlaced(l, true, 'opened');
        await use(page, touch, '#mostra-tasti');  // "Mostra i tasti": the keys take their place back
        l = await layout(page);
        assert.equal(l.shown, false);
        assert.equal(await page.isVisible('#tasti'), true);
        assertPlaced(l, true, 'the keys back');
      } finally {
        await context.close();
      }
    });
  }
});
