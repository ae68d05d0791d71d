// SPDX-License-Identifier: GPL-3.0-or-later
// The site on a phone and a tablet: every demonstration of both programs reached and run by
// taps on the page's keys alone, its pictures compared with the headless host's after the same
// keys; the layout of the keys on screens of every shape; a key held down; the device's own
// keyboard; and links that type a prepared demonstration.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { devices } from 'playwright-core';

import {
  NATIVE, OUT, PAST_THE_TITLE, assertShows, canvasPixels, assertSamePicture, headlessShot, keyButton, press, ready,
  siteForTheseTests, status, tap, type,
} from './harness.mjs';
import { readPng } from './png.mjs';

const PHONE = devices['Pixel 5'];                   // 393 x 727, upright
const TABLET = devices['Galaxy Tab S4 landscape'];  // 1138 x 712, sideways

const site = siteForTheseTests();

// The keys of a class's run. Every key of the page is in them: the digits, the point, the
// minus, the exponent, Backspace and Esc in the fields, the rod editors' letters, the answers.
const START = '  ';  // the title's ellipse cut short, then the credits
const ROTATIONS = '1' + ['5{Backspace}0.1', '0', '5e1', '-0.2', '77{Esc}0', '39', '0.3', '0.8', '6']
  .map((v) => v + '{Enter}').join('');
const HELIX = '250{Enter}1{Enter}';  // the third number starts the animation
const ROD = '4s{Enter}aaar{Enter}aaaaaaaa{Enter}s{Enter}aaaaaaad{Enter}dddd{Enter} 1.5{Enter}80{Enter}0.1{Enter}sss';

// The rod flies until it has left the screen, every frame kept, some two seconds.
const fly = (page) => tap(page, ' ', { timeout: 60000 });

const frames = (page, more) => status(page).then((s) => page.waitForFunction(
  (n) => window.motograf.status().presents > n, s.presents + more));

async function everyDemonstration(page, program, name) {
  const shows = (script, what, options) => assertShows(page, program, script, `${name}-${what}`, { whole: true, ...options });
  await tap(page, ' ', { wait: false });  // while the ellipse is being traced
  await tap(page, ' ');
  await shows(START, 'index');

  await tap(page, ROTATIONS);
  await shows(START + ROTATIONS, 'rotations-form');
  await tap(page, 'n', { settle: false });  // the arms turn until a key
  await frames(page, 20);
  await tap(page, ' ', { wait: false });
  await tap(page, 'n');  // not again: one more key for the index
  await tap(page, ' ');

  await tap(page, HELIX);
  await shows(START + HELIX, 'helix-form');
  await tap(page, '1{Enter}', { settle: false });
  await frames(page, 20);
  await tap(page, ' ', { wait: false });  // the trajectory and its equations, until a key
  await tap(page, ' n ');

  await tap(page, '3');
  await shows(START + '3', 'pendulum-models');
  await tap(page, '5', { settle: false });
  await frames(page, 20);
  await tap(page, ' ', { wait: false });
  await tap(page, 'n');

  await tap(page, ROD);
  await shows(START + ROD, 'rod-data');
  await fly(page);
  await shows(START + ROD + ' ', 'rod-flight');  // every rod of the flight, where the headless host has them
  await tap(page, ' ');
  await shows(START, 'index-again');

  await tap(page, '0');
  await page.waitForFunction(() => !document.getElementById('fine').hidden);
  assert.equal(await page.textContent('#fine-testo'), 'Programma terminato (codice 0)');
}

describe('a student with only a touch screen', { concurrency: true }, () => {
  const runs = [
    { device: 'phone', options: PHONE, program: 'motograf' }, { device: 'phone', options: PHONE, program: 'cinegraf' },
    { device: 'tablet', options: TABLET, program: 'motograf' }, { device: 'tablet', options: TABLET, program: 'cinegraf' },
  ];
  for (const r of runs) {
    test(`runs every demonstration of ${r.program} on a ${r.device} by taps alone`, { timeout: 180000 }, async () => {
      const { page, context } = await site.openProgram(r.program, { device: r.options });
      try {
        await everyDemonstration(page, r.program, `${r.device}-${r.program}`);
        assert.equal(await page.evaluate(() => scrollX + scrollY), 0, 'the page never scrolled');
      } finally {
        await context.close();
      }
    });
  }

  // As the PC's keyboard repeated: after half a second, 10.9 times a second.
  test('a key held down repeats as a PC key did', async () => {
    const { page, context } = await site.openProgram('motograf', { device: PHONE });
    try {
      await tap(page, ' ', { wait: false });
      await tap(page, ' 4s{Enter}');
      const before = (await status(page)).keysDelivered;
      const box = await keyButton(page, 'A').boundingBox();
      const cdp = await context.newCDPSession(page);
      const at = [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at });
      const held = Date.now();
      await page.waitForTimeout(1200);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      const heldMs = Date.now() - held;
      const pressed = (await status(page)).keysDelivered - before;
      // One at the press, then one at 500 ms and every 92 ms after it.
      const expected = 2 + Math.floor((heldMs - 500) / (1000 / 10.9));
      assert.ok(Math.abs(pressed - expected) <= 1, `${pressed} keys in ${heldMs} ms, not about ${expected}`);
      await page.waitForTimeout(300);
      assert.equal((await status(page)).keysDelivered - before, pressed, 'and none once it is let go');
      await ready(page);
      await assertShows(page, 'motograf', START + '4s{Enter}' + 'a'.repeat(pressed), 'held-key', { whole: true });
    } finally {
      await context.close();
    }
  });

  // A screen reader's double tap on a key it has found is a click with no press before it.
  test('a key activated by a screen reader types once, as a tap does', async () => {
    const { page, context } = await site.openProgram('motograf', { device: PHONE });
    try {
      await tap(page, ' ', { wait: false });
      await tap(page, ' ');
      const before = (await status(page)).keysDelivered;
      await page.evaluate(() => document.querySelector('#tasti .k1').click());
      await ready(page);
      await tap(page, '0.1');
      assert.equal((await status(page)).keysDelivered - before, 4);
      await assertShows(page, 'motograf', START + '10.1', 'screen-reader', { whole: true });
    } finally {
      await context.close();
    }
  });

  test("the device's keyboard types every key it has, each once", async () => {
    const { page, context } = await site.openProgram('motograf', { device: PHONE });
    try {
      await tap(page, ' ', { wait: false });
      await tap(page, ' 1');
      const before = (await status(page)).keysDelivered;
      await page.getByRole('button', { name: 'Tastiera', exact: true }).tap();
      assert.equal(await page.evaluate(() => document.activeElement.id), 'campo');
      assert.equal(await page.getAttribute('#tastiera', 'aria-pressed'), 'true');
      // As a phone's keyboard types: text into the field, its key unknown.
      await page.keyboard.insertText('0.15');
      // As a keyboard that tells its keys: a keydown, then the text.
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Enter');
      await page.keyboard.type('0');
      await page.keyboard.press('Enter');
      await ready(page);
      assert.equal((await status(page)).keysDelivered - before, 8);
      await assertShows(page, 'motograf', START + '10.15{Backspace}{Enter}0{Enter}', 'device-keyboard', { whole: true });
      await page.getByRole('button', { name: 'Tastiera', exact: true }).tap();
      assert.notEqual(await page.evaluate(() => document.activeElement.id), 'campo', 'a second tap closes it');
    } finally {
      await context.close();
    }
  });
});

// Shapes of screen: phones and tablets upright and sideways, a small phone, and a desktop
// window once its keys are shown.
const apart = (a, b) => a.right <= b.left + 0.5 || b.right <= a.left + 0.5 || a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5;
describe('the keys on every screen', { concurrency: true }, () => {
  // In each language its own letters (English has five for the rod's editors, and y for yes) and
  // its own words, which must fit their buttons as the Italian do.
  const DIGITS = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-', 'E'];
  const WORDS = {
    'it-IT': {
      labels: [...DIGITS, 'A', 'R', 'B', 'D', 'S', 'N', 'Backspace', 'Esc', 'Invio', 'Spazio'],
      toolbar: ['Tastiera', 'Nascondi i tasti', 'Pausa', 'Passo', 'Foto', '\u25CF REC', 'Dati', 'Schermo intero', 'Muto'],
      show: 'Mostra i tasti',
    },
    'en-US': {
      labels: [...DIGITS, 'L', 'S', 'H', 'I', 'D', 'Y', 'N', 'Backspace', 'Esc', 'Enter', 'Space'],
      toolbar: ['Keyboard', 'Hide the keys', 'Pause', 'Step', 'Photo', '\u25CF REC', 'Data', 'Full screen', 'Mute'],
      show: 'Show the keys',
    },
  };
  const screens = [
    { name: 'a phone upright', device: PHONE },
    { name: 'a phone sideways', device: devices['Pixel 5 landscape'] },
    { name: 'a small phone upright', device: { viewport: { width: 360, height: 560 }, hasTouch: true, isMobile: true } },
    { name: 'a small phone sideways', device: { viewport: { width: 640, height: 300 }, hasTouch: true, isMobile: true } },
    { name: 'a Pixel 7 sideways', device: devices['Pixel 7 landscape'] },  // 863 x 360
    { name: 'a tablet sideways', device: TABLET },
    { name: 'a tablet upright', device: devices['Galaxy Tab S4'] },
    { name: 'a desktop window, its keys shown', device: { viewport: { width: 1280, height: 720 } }, mouse: true },
  ];
  // The toolbar a finger has: the host's keys with the others (REC only where the strip has room
  // for it, 340 pixels sideways).
  for (const s of screens) for (const [locale, { labels: LABELS, toolbar: TOOLBAR, show }] of Object.entries(WORDS)) {
    test(`on ${s.name}, in ${locale}, every key and button is on screen, whole, large enough, apart and off the picture`, async () => {
      const { page, context } = await site.openProgram('motograf', { device: s.device, locale });
      try {
        if (s.mouse) {
          assert.equal(await page.locator('#tasti').isVisible(), false, 'a mouse needs no keys on the screen');
          await page.getByRole('button', { name: show, exact: true }).click();
        }
        if (locale !== 'it-IT') await page.screenshot({ path: join(OUT, `keys-${locale}-${s.name.replace(/[^a-z0-9]+/gi, '-')}.png`) });
        for (const label of LABELS) assert.equal(await keyButton(page, label).count(), 1, `one key named ${label}`);
        assert.equal(await page.locator('#tasti button').count(), LABELS.length);
        const layout = await page.evaluate(() => {
          const rect = (e) => e.getBoundingClientRect().toJSON();
          const buttons = [...document.querySelectorAll('#pannello button')].filter((b) => b.offsetParent !== null);
          const key = document.querySelector('#tasti button');
          const chart = document.getElementById('grafico');
          return {
            canvas: rect(document.getElementById('canvas')), panel: rect(document.getElementById('pannello')),
            chart: chart.hidden ? null : rect(chart),
            // Its words within it: a button's content larger than its box is cut.
            buttons: buttons.map((b) => ({ name: b.textContent, ...rect(b), cut: b.scrollWidth > b.clientWidth + 1 || b.scrollHeight > b.clientHeight + 1 })),
            width: innerWidth, height: innerHeight,
            scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
            touchAction: getComputedStyle(key).touchAction, userSelect: getComputedStyle(key).userSelect,
          };
        });
        const { canvas, width, height } = layout;
        assert.ok(Math.abs(canvas.width * 3 - canvas.height * 4) < 4, `a 4:3 picture, not ${canvas.width} x ${canvas.height}`);
        if (height > width) {
          assert.ok(Math.abs(canvas.width - width) < 1 && Math.abs(canvas.top) < 1, 'upright: the full width at the top');
        } else {
          const most = Math.min(layout.panel.left, (height * 4) / 3);
          assert.ok(Math.abs(canvas.width - most) < 1, `sideways: as large as the room left of the keys, ${canvas.width} not ${most}`);
        }
        assert.ok(layout.scroll[0] <= width && layout.scroll[1] <= height, `nothing to scroll: ${layout.scroll}`);
        for (const b of layout.buttons) {
          assert.ok(b.left >= 0 && b.top >= 0 && b.right <= width + 0.5 && b.bottom <= height + 0.5, `${b.name} is on screen`);
          assert.ok(b.width >= 44 && b.height >= 44, `${b.name} is ${b.width} x ${b.height}`);
          const overlaps = b.left < canvas.right && canvas.left < b.right && b.top < canvas.bottom && canvas.top < b.bottom;
          assert.ok(!overlaps, `${b.name} lies off the picture`);
          assert.ok(!b.cut, `${b.name}: its words fit in it`);
          assert.ok(!layout.chart || apart(b, layout.chart), `${b.name} lies off the chart`);
          for (const other of layout.buttons) if (other !== b) assert.ok(apart(b, other), `${b.name} and ${other.name} lie apart`);
        }
        const toolbar = layout.buttons.map((b) => b.name).filter((n) => !LABELS.includes(n.replace(/^[←↵]/, '')));
        if (s.mouse) {
          assert.deepEqual(toolbar, [TOOLBAR[1], '\u25CF REC', TOOLBAR[6], TOOLBAR[8]], 'a mouse has the keyboard for the host\'s keys');
        } else {
          assert.deepEqual(toolbar, TOOLBAR.filter((n) => height >= 340 || width * 5 < height * 6 || n !== '\u25CF REC'));
        }
        assert.equal(layout.touchAction, 'none', 'no scrolling or zooming from the keys');
        assert.equal(layout.userSelect, 'none', 'no selection on a long press');
        const callout = await page.evaluate(() => {
          const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
          document.querySelector('#tasti button').dispatchEvent(e);
          return e.defaultPrevented;
        });
        assert.equal(callout, true, 'no menu on a long press');
      } finally {
        await context.close();
      }
    });
  }

  test('keys hidden or shown, the choice is kept for the next visit', async () => {
    const { page, context } = await site.openProgram('motograf', { device: PHONE });
    try {
      assert.equal(await page.locator('#tasti').isVisible(), true);
      await page.getByRole('button', { name: 'Nascondi i tasti', exact: true }).tap();
      assert.equal(await page.locator('#tasti').isVisible(), false);
      // Still the full width at the top, the chart in the room the keys have left.
      const [canvas, chart, strip] = await Promise.all(['#canvas', '#grafico', '#pannello'].map((s) => page.locator(s).boundingBox()));
      assert.ok(Math.abs(canvas.width - PHONE.viewport.width) < 1);
      assert.ok(Math.abs(canvas.y) < 1, `the picture at ${canvas.y}`);
      assert.ok(Math.abs(chart.y - canvas.height) < 1 && Math.abs(chart.y + chart.height - strip.y) < 1,
                `the chart from ${chart.y} to ${chart.y + chart.height}, between the picture and the toolbar`);
      await page.reload();
      await page.waitForFunction(() => window.motograf?.status() !== null);
      assert.equal(await page.locator('#tasti').isVisible(), false);
      await page.getByRole('button', { name: 'Mostra i tasti', exact: true }).tap();
      assert.equal(await page.locator('#tasti').isVisible(), true);
    } finally {
      await context.close();
    }
  });
});

// A teacher's link: the keys of a prepared demonstration, typed as soon as the program starts.
describe('links', { concurrency: true }, () => {
  const link = (program, script) => `/?keys=${encodeURIComponent(script)}#${program}`;

  // The same flight both ways, pixel for pixel, and the keyboard the user's after the link's.
  // (The flight itself is compared with the headless host's in browser.test.mjs; here the link's
  // keys are compared with the same keys typed, its set-up with the headless host's.)
  for (const program of ['motograf', 'cinegraf']) {
    test(`${program}: a prepared rod flies as the same keys typed, then the keyboard is the user's`, { timeout: 90000 }, async () => {
      const script = START + ROD + ' ';
      const [linked, typed] = await Promise.all([
        site.open(link(program, script), { device: PHONE }),
        site.openProgram(program, { device: PHONE }),
      ]);
      try {
        await tap(typed.page, ' ', { wait: false });
        await tap(typed.page, ' ' + ROD);
        await fly(typed.page);
        await ready(linked.page, 60000);  // the link's keys taken, the flight over
        assertSamePicture(await canvasPixels(linked.page), await canvasPixels(typed.page), `${program}-link-flight`);
        await tap(linked.page, ' ');
        await assertShows(linked.page, program, START, `${program}-link-index`, { whole: true });
      } finally {
        await Promise.all([linked.context.close(), typed.context.close()]);
      }
    });
  }

  // The title polls the keyboard for its eleven seconds, and then only waits: a link's keys come
  // all the same, each at its time.
  test('a link whose keys come while the program only polls, after a long wait, types them', async () => {
    const script = '{wait 13000}t{wait 300}c';
    const { page, context } = await site.open(link('motograf', script), { device: PHONE });
    try {
      await page.waitForFunction(() => window.motograf.status()?.linkKeys === 0, null, { timeout: 30000 });
      await ready(page);
      await assertShows(page, 'motograf', script, 'link-after-polling', { whole: true });
    } finally {
      await context.close();
    }
  });

  test("while a link types, the user's keys are not the program's", async () => {
    const { page, context } = await site.open(link('motograf', START + '{wait 3000}1'), { device: PHONE });
    try {
      await page.waitForFunction(() => window.motograf.status()?.waitingForKey === false && window.motograf.status().linkKeys === 1);
      assert.match(await page.title(), / - tasti del collegamento$/);
      await tap(page, '2', { wait: false });
      await ready(page);
      assert.equal((await status(page)).keysDelivered, 0);
      assert.equal(await page.title(), 'MOTOGRAF');
      await assertShows(page, 'motograf', START + '{wait 3000}1', 'link-wait', { whole: true });
    } finally {
      await context.close();
    }
  });

  const refused = [
    // The usual refusals in the page's Italian (`said`), the rest in the program's words.
    { keys: '4s{Enter', message: 'unclosed "{" at line 1, column 3 of the key script',
      said: 'manca la "}" dopo la "{" alla riga 1, colonna 3 dei tasti' },
    { keys: '  {wait 100}{shot /tmp/x.png}', message: 'a link types keys and waits, nothing else: {shot /tmp/x.png} is not taken at line 1, column 13 of the key script',
      said: "un collegamento preme tasti e aspetta, nient'altro: {shot /tmp/x.png} non è accettato (riga 1, colonna 13 dei tasti)" },
    { keys: '  {Pause}1', message: 'a link types keys and waits, nothing else: {Pause} is not taken at line 1, column 3 of the key script',
      said: "un collegamento preme tasti e aspetta, nient'altro: {Pause} non è accettato (riga 1, colonna 3 dei tasti)" },
    { keys: '{F12}', message: "{F12}: the PC's keyboard had no F12 (F12 saves the picture in the window; a script writes it with {shot FILE}) at line 1, column 1 of the key script" },
    { keys: 'x'.repeat(10001), message: 'a link types 10000 keys at most, and this script has 10001' },
    { keys: '{wait 0}'.repeat(25001), message: 'the key script of a link may be 200000 bytes long at most, and this one has 200008' },
    { query: '?keys=12&keys=3', message: 'option --keys is given twice', said: "l'indirizzo dà keys due volte" },
    { query: '?keys=%E0%A4%A', message: 'the keys of the link are not a valid address: "%" must start the code of a character' },
    { query: '?keys=tc%00{shot x.png}', message: 'the keys of the link hold a control character (code 0)' },
    { query: '?speed=1%00abc', message: 'the speed of the link hold a control character (code 0)' },
    { query: '?KEYS=tc', message: 'the address of the link asks for "KEYS", which the program does not take: only keys, speed, palette and lang',
      said: 'l\'indirizzo chiede "KEYS", che il programma non conosce: solo keys, speed, palette e lang' },
    { query: '?%6Beys=tc&%4Beys=x', message: 'the address of the link asks for "Keys", which the program does not take: only keys, speed, palette and lang',
      said: 'l\'indirizzo chiede "Keys", che il programma non conosce: solo keys, speed, palette e lang' },
    { keys: '{wait 400}3{wait 500}1{wait 1000000000}x', message: "a link types its keys within 600000 ms, and this script's last comes at 1000000900 ms" },
    { query: '?speed=' + '1'.repeat(1500000), message: 'the address of a link may ask 601000 bytes at most after its "?", and this one asks 1500006' },
    { query: '?' + Array.from({ length: 6 }, () => 'keys=' + 'x'.repeat(190000)).join('&'),
      message: 'the address of a link may ask 601000 bytes at most after its "?", and this one asks 1140035' },
  ];
  for (const c of refused) {
    test(`refused, with the reader's words: ${c.message.slice(0, 60)}`, async () => {
      const { page, context } = await site.open((c.query ?? `?keys=${encodeURIComponent(c.keys)}`) + '#motograf', { device: PHONE });
      try {
        await page.waitForFunction(() => !document.getElementById('fine').hidden);
        assert.equal(await page.textContent('#fine-testo'), `Il programma non è partito: l'indirizzo non è accettato: ${c.said ?? c.message}`);
        // The program's own words, where the page has none, are marked as the English they are.
        assert.equal(await page.getAttribute('#fine-testo span', 'lang'), c.said ? null : 'en');
        assert.equal((await status(page))?.presents ?? 0, 0, 'the program did not start');
        // Said on the error output too: expected here, not a fault of the page.
        const said = `a console error: ${c.message}`;
        await page.waitForTimeout(50);
        const at = site.problems.indexOf(said);
        assert.ok(at >= 0, 'told on the error output');
        site.problems.splice(at, 1);
      } finally {
        await context.close();
      }
    });
  }

  test('the page of choice makes a link from keys, and refuses keys a link may not type', async () => {
    const { page, context } = await site.open('/', { device: PHONE });
    try {
      const field = page.getByLabel('Tasti', { exact: true });
      await field.fill('4s{Enter');
      await page.getByRole('button', { name: 'Crea il collegamento' }).tap();
      await page.waitForFunction(() => document.getElementById('esito').textContent !== '');
      assert.equal(await page.textContent('#esito'), 'Tasti non accettati: manca la "}" dopo la "{" alla riga 1, colonna 3 dei tasti');
      assert.equal(await page.isHidden('#pronto'), true);

      await page.getByLabel('CINEGRAF').check();
      await field.fill(START + '4s{Enter}aa');
      await page.getByRole('button', { name: 'Crea il collegamento' }).tap();
      await page.waitForSelector('#pronto', { state: 'visible' });
      const address = await page.inputValue('#indirizzo');
      assert.equal(address, `${site.server.origin}/?lang=it&keys=${encodeURIComponent(START + '4s{Enter}aa')}#cinegraf`);
      await page.getByRole('link', { name: 'Apri' }).tap();
      await page.waitForFunction(() => window.motograf?.program === 'cinegraf' && window.motograf.status()?.presents > 0);
      await ready(page);
      await assertShows(page, 'cinegraf', START + '4s{Enter}aa', 'made-link', { whole: true });
    } finally {
      await context.close();
    }
  });

  test('keys recorded in a run come back as a link that does the same', { timeout: 60000 }, async () => {
    const { page, context } = await site.open('/', { device: PHONE });
    try {
      await page.getByLabel('CINEGRAF').check();
      await page.getByRole('button', { name: 'Registra i tasti' }).tap();
      await page.waitForFunction(() => window.motograf?.program === 'cinegraf' && window.motograf.status()?.presents > 0);
      await tap(page, ' ', { wait: false });
      await tap(page, ' 10.1{Enter}0{Enter}');
      const shown = await canvasPixels(page);
      await page.getByRole('button', { name: 'Fine registrazione' }).tap();
      await page.waitForSelector('#pronto', { state: 'visible' });
      const recorded = await page.inputValue('#tasti-collegamento');
      // The time at the title, which looks for a key between its strokes, stays; the time the
      // program only waited for keys does not.
      assert.match(recorded, /^\{wait \d+\}\{Space\}\{Space\}10\.1\{Enter\}0\{Enter\}$/);
      assert.equal(await page.isChecked('input[value=cinegraf]'), true);
      const address = await page.inputValue('#indirizzo');
      const replay = await context.newPage();
      site.watch(replay);
      await replay.goto(address);
      await replay.waitForFunction(() => window.motograf?.status()?.presents > 0);
      await ready(replay);
      assertSamePicture(await canvasPixels(replay), { ...shown, png: shown.png }, 'recorded-link');
      assertSamePicture(shown, headlessShot('cinegraf', recorded, 'recorded', { whole: true }), 'recorded');
    } finally {
      await context.close();
    }
  });
});

// The host's own keys as buttons, for a screen with no keyboard: each does what its key does in
// the window (Pause, the right arrow in a pause, F12, Alt+Enter, Alt+F12), by the host itself.
describe("the host's keys as buttons", { concurrency: true }, () => {
  const TABLET_UPRIGHT = devices['Galaxy Tab S4'];
  const button = (page, name) => page.getByRole('button', { name, exact: true });
  const pressed = (page, name) => button(page, name).getAttribute('aria-pressed');
  const settled = (page) => page.waitForTimeout(400);

  test('Pausa stops program time, Passo shows exactly one picture more each time, Pausa again goes on', async () => {
    const { page, context } = await site.openProgram('motograf', { device: PHONE });
    try {
      await tap(page, ' ', { wait: false });
      await tap(page, ' ' + HELIX);
      await tap(page, '1{Enter}', { settle: false });  // the wheels turn, a picture every frame
      await frames(page, 10);
      assert.equal(await button(page, 'Passo').isDisabled(), true, 'no step while it runs');
      await button(page, 'Pausa').tap();
      await page.waitForFunction(() => window.motograf.status().paused);
      assert.equal(await pressed(page, 'Pausa'), 'true');
      await settled(page);
      const still = await status(page);
      const picture = await canvasPixels(page);
      await page.waitForTimeout(700);
      const later = await status(page);
      assert.equal(later.presents, still.presents, 'no picture in the pause');
      assert.equal(later.programTime, still.programTime, 'program time stands still');
      assert.deepEqual((await canvasPixels(page)).rgba, picture.rgba);

      let before = later;
      for (let n = 1; n <= 3; ++n) {
        await button(page, 'Passo').tap();
        await page.waitForFunction((p) => window.motograf.status().presents > p && window.motograf.status().paused, before.presents);
        await settled(page);
        const after = await status(page);
        assert.equal(after.presents, before.presents + 1, `step ${n}: one picture`);
        assert.ok(after.programTime > before.programTime && after.programTime - before.programTime < 200,
                  `step ${n}: program time from ${before.programTime} to ${after.programTime} ms`);
        assert.equal(after.paused, true, `step ${n}: paused again`);
        before = after;
      }
      assert.notDeepEqual((await canvasPixels(page)).rgba, picture.rgba, 'the wheels have moved');
      assert.equal((await status(page)).keysDelivered, still.keysDelivered, 'no key reached the program');

      await button(page, 'Pausa').tap();
      await page.waitForFunction(() => !window.motograf.status().paused);
      assert.equal(await pressed(page, 'Pausa'), 'false');
      await frames(page, 10);
      assert.equal(await button(page, 'Passo').isDisabled(), true);
    } finally {
      await context.close();
    }
  });

  test('Foto downloads the picture on view, in a pause too, which stays', async () => {
    const { page, context } = await site.openProgram('motograf', { device: TABLET });
    try {
      await tap(page, ' ', { wait: false });
      await tap(page, ' ');
      await button(page, 'Pausa').tap();
      await page.waitForFunction(() => window.motograf.status().paused);
      const [download] = await Promise.all([page.waitForEvent('download'), button(page, 'Foto').tap()]);
      const name = download.suggestedFilename();
      assert.match(name, /^motograf-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.png$/);
      const file = join(OUT, 'foto.browser.png');
      await download.saveAs(file);
      const png = { ...readPng(file), png: 'data:image/png;base64,' + readFileSync(file).toString('base64') };
      assertSamePicture(png, headlessShot('motograf', START, 'foto', { whole: true }), 'foto');
      assert.equal((await status(page)).paused, true, 'the pause stays');
      assert.equal(await page.title(), `MOTOGRAF - in pausa (un tasto per riprendere) - immagine salvata in ${name}`);
      assert.equal((await status(page)).shots, 1);
    } finally {
      await context.close();
    }
  });

  test('Muto silences the speaker and is remembered on the next visit, as Alt+F12 is', async () => {
    const { page, context } = await site.openProgram('motograf', { device: PHONE });
    const reload = async () => {
      await page.reload();
      await page.waitForFunction(() => window.motograf?.status()?.presents > 0);
    };
    try {
      assert.equal(await pressed(page, 'Muto'), 'false');
      assert.equal((await status(page)).muted, false);
      await button(page, 'Muto').tap();
      await page.waitForFunction(() => window.motograf.status().muted);
      assert.equal(await pressed(page, 'Muto'), 'true');
      assert.match(await page.title(), / - audio spento$/);

      await reload();
      assert.equal((await status(page)).muted, true, 'silent from the start');
      assert.equal(await pressed(page, 'Muto'), 'true');
      assert.match(await page.title(), / - audio spento$/);
      // A tone asked for meanwhile is not heard: the gain stays at 0.
      assert.deepEqual(await page.evaluate(() => window.__sound.filter((e) => e.what === 'gain' && e.value > 0)), []);

      await button(page, 'Muto').tap();
      await page.waitForFunction(() => !window.motograf.status().muted);
      await reload();
      assert.equal((await status(page)).muted, false);
      assert.equal(await pressed(page, 'Muto'), 'false');

      // The keyboard's Alt+F12 is the host's too: the button follows it, and so does the next visit.
      await page.keyboard.press('Alt+F12');
      await page.waitForFunction(() => window.motograf.status().muted);
      assert.equal(await pressed(page, 'Muto'), 'true');
      await reload();
      assert.equal((await status(page)).muted, true);
    } finally {
      await context.close();
    }
  });

  // The headless host's recording of the index, for a GIF's last frame.
  function indexRecorded() {
    const gif = join(OUT, 'index.headless.gif'), ppm = join(OUT, 'index.headless.ppm');
    const r = spawnSync(join(NATIVE, 'motograf'), ['--headless', '--keys', `${PAST_THE_TITLE}{record ${gif}}{wait 1500}{endrecord}x`],
                        { encoding: 'utf8', timeout: 60000 });
    assert.equal(r.status, 3, r.stderr);
    lastFrame(gif, ppm);
    return readFileSync(ppm);
  }
  function lastFrame(gif, ppm) {
    const r = spawnSync(join(NATIVE, 'tests/gif_info'), [gif, ppm], { encoding: 'utf8' });
    assert.equal(r.status, 0, `${gif}: ${r.stderr}`);
  }
  const overlay = (page) => page.evaluate(() => {
    const box = document.getElementById('stato');
    return { shown: !box.hidden && box.offsetParent !== null, text: box.textContent, ...box.getBoundingClientRect().toJSON(),
             canvas: document.getElementById('canvas').getBoundingClientRect().toJSON() };
  });
  const inside = (a, b) => a.left >= b.left - 0.5 && a.right <= b.right + 0.5 && a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;

  test('in full screen on a tablet the status shows for a while over the picture, never in a picture or a recording', { timeout: 60000 }, async () => {
    const recorded = indexRecorded();
    const { page, context } = await site.openProgram('motograf', { device: TABLET_UPRIGHT });
    try {
      await tap(page, ' ', { wait: false });
      await tap(page, ' ');
      await button(page, 'Pausa').tap();
      await page.waitForFunction(() => window.motograf.status().paused);
      assert.equal((await overlay(page)).shown, false, 'not shown outside full screen: the title says it');
      await button(page, 'Pausa').tap();
      await page.waitForFunction(() => !window.motograf.status().paused);

      await button(page, 'Schermo intero').tap();
      await page.waitForFunction(() => !!document.fullscreenElement && document.getElementById('schermo-intero').ariaPressed === 'true');
      assert.equal((await overlay(page)).shown, false, 'nothing to say');
      await button(page, 'Pausa').tap();
      await page.waitForFunction(() => window.motograf.status().paused);
      let o = await overlay(page);
      assert.equal(o.shown, true);
      assert.equal(o.text, 'in pausa (un tasto per riprendere)');
      assert.ok(inside(o, o.canvas), 'no margin on this screen: in the picture\'s corner');
      // A picture saved meanwhile is the program's, without the status.
      const [download] = await Promise.all([page.waitForEvent('download'), button(page, 'Foto').tap()]);
      const file = join(OUT, 'foto-full-screen.browser.png');
      await download.saveAs(file);
      const png = { ...readPng(file), png: 'data:image/png;base64,' + readFileSync(file).toString('base64') };
      assertSamePicture(png, headlessShot('motograf', START, 'foto-full-screen', { whole: true }), 'foto-full-screen');
      o = await overlay(page);
      assert.equal(o.text, `in pausa (un tasto per riprendere) - immagine salvata in ${download.suggestedFilename()}`);
      await page.waitForFunction(() => document.getElementById('stato').hidden, null, { timeout: 7000 });
      assert.equal((await status(page)).paused, true, 'gone from the picture, the pause stays');

      // A recording in full screen, the status over it: its frames are the program's.
      await button(page, 'Pausa').tap();
      await page.waitForFunction(() => !window.motograf.status().paused);
      await button(page, '\u25CF REC').tap();
      await page.waitForFunction(() => !document.getElementById('stato').hidden);
      assert.match((await overlay(page)).text, /^\u25CF REC \d+ s$/);
      await page.waitForFunction(() => /REC 1 s/.test(document.getElementById('stato').textContent));
      const [gif] = await Promise.all([page.waitForEvent('download'), button(page, '\u25CF REC').tap()]);
      await gif.saveAs(join(OUT, 'full-screen.gif'));
      lastFrame(join(OUT, 'full-screen.gif'), join(OUT, 'full-screen.ppm'));
      assert.ok(readFileSync(join(OUT, 'full-screen.ppm')).equals(recorded), "the recording's last frame is not the headless host's");

      await button(page, 'Schermo intero').tap();
      await page.waitForFunction(() => !document.fullscreenElement && document.getElementById('schermo-intero').ariaPressed === 'false');
      assert.equal((await overlay(page)).shown, false);
    } finally {
      await context.close();
    }
  });

  test('in full screen on a desktop the status stays in the margin beside the picture', async () => {
    const { page, context } = await site.openProgram('motograf', { viewport: { width: 1280, height: 720 } });
    try {
      await press(page, 't');
      await type(page, 'c');
      // Without the chart, the picture leaves a margin on each side in full screen.
      await page.click('#mostra-dati');
      await page.click('#grafico-mostra');
      await page.click('#dati-chiudi');
      assert.equal(await page.isVisible('#schermo-intero'), false, 'Alt+Enter on a keyboard');
      await press(page, 'Alt+Enter');
      await page.waitForFunction(() => !!document.fullscreenElement);
      await press(page, 'Pause');
      await page.waitForFunction(() => window.motograf.status().paused);
      await page.waitForTimeout(4500);  // longer than it would stay over the picture
      const o = await overlay(page);
      assert.equal(o.shown, true);
      assert.equal(o.text, 'in pausa (un tasto per riprendere)');
      assert.ok(o.left >= 0 && o.right <= o.canvas.left + 0.5 && o.width > 100, `in the margin: ${JSON.stringify(o)}`);
      await press(page, 'z');  // resumes, nothing more to say
      await page.waitForFunction(() => !window.motograf.status().paused);
      assert.equal((await overlay(page)).shown, false);
    } finally {
      await context.close();
    }
  });
});

// On a phone held upright the program's 8-pixel letters are some 5 pixels high: the picture is
// zoomed in its own room (the page's own zoom stays off), with two fingers or a double tap.
describe('the picture zoomed on a phone', () => {
  test('a double tap or two fingers zoom the picture, one finger moves it, a double tap gives it back', async () => {
    const { page, context } = await site.openProgram('motograf', { device: PHONE });
    try {
      await tap(page, ' ', { wait: false });
      await tap(page, ' ');
      const look = () => page.evaluate(() => {
        const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
        return { text: (8 * r.height) / c.height, left: r.left, top: r.top, zoom: window.motograf.zoom(), page: visualViewport.scale,
                 room: document.getElementById('quadro').getBoundingClientRect().toJSON(),
                 key: document.querySelector('#tasti .k7').getBoundingClientRect().toJSON() };
      });
      const at = await look();
      assert.ok(at.text < 6, `letters ${at.text} pixels high at first`);
      const keys = (await status(page)).keysDelivered;
      const cdp = await context.newCDPSession(page);
      const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
      const doubleTap = async (x, y) => {
        for (let n = 0; n < 2; ++n) {
          await touch('touchStart', [[x, y]]);
          await touch('touchEnd', []);
        }
      };

      await doubleTap(100, 100);
      let z = await look();
      assert.equal(z.zoom.scale, 3);
      assert.ok(z.text >= 12, `letters ${z.text} pixels high zoomed`);
      // The point tapped stays under the finger.
      assert.ok(Math.abs(z.left - -200) < 1 && Math.abs(z.top - -200) < 1, `the picture at ${z.left}, ${z.top}`);
      assert.deepEqual([z.room, z.key], [at.room, at.key], 'the room and the keys stay where they were');
      assert.equal(z.page, 1, "the page's own zoom is untouched");

      // One finger moves the zoomed picture, never past its edges.
      await touch('touchStart', [[200, 150]]);
      await touch('touchMove', [[150, 120]]);
      await touch('touchEnd', []);
      z = await look();
      assert.ok(Math.abs(z.left - -250) < 1 && Math.abs(z.top - -230) < 1, `moved to ${z.left}, ${z.top}`);
      await touch('touchStart', [[10, 10]]);
      await touch('touchMove', [[390, 290]]);
      await touch('touchEnd', []);
      z = await look();
      assert.deepEqual([z.left, z.top], [0, 0], 'its corner, no further');

      await doubleTap(200, 150);
      z = await look();
      assert.deepEqual(z.zoom, { scale: 1, x: 0, y: 0 });
      assert.ok(Math.abs(z.text - at.text) < 1e-9 && z.left === at.left && z.top === at.top, 'back as it was');

      // Two fingers spread apart twice as far: twice as large, about the point between them.
      await touch('touchStart', [[150, 150], [250, 150]]);
      await touch('touchMove', [[100, 150], [300, 150]]);
      await touch('touchEnd', []);
      z = await look();
      assert.ok(Math.abs(z.zoom.scale - 2) < 0.01, `scale ${z.zoom.scale}`);
      assert.ok(Math.abs(z.left - -200) < 1 && Math.abs(z.top - -150) < 1, `the picture at ${z.left}, ${z.top}`);
      await touch('touchStart', [[100, 150], [300, 150]]);
      await touch('touchMove', [[190, 150], [210, 150]]);
      await touch('touchEnd', []);
      assert.equal((await look()).zoom.scale, 1, 'pinched back, no smaller than its room');

      assert.equal((await status(page)).keysDelivered, keys, 'the picture types no key');
      await cdp.detach();
    } finally {
      await context.close();
    }
  });
});
