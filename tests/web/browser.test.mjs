// SPDX-License-Identifier: GPL-3.0-or-later
// The programs in the browser, driven by key presses in a real Chromium, its canvas compared
// pixel for pixel with what the native headless host shows after the same keys (harness.mjs
// says how, and which variables steer it).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { readPng } from './png.mjs';
import {
  NATIVE, OUT, PAST_THE_TITLE, assertSamePicture, canvasPixels, checkBuilds, fields, headlessShot, keysOf, leaveTitle, press,
  ready, started, startSite, status, type, typeKeys,
} from './harness.mjs';

let site;
const problems = () => site.problems;  // page errors, console errors and requests outside the origin, of every page
const open = (...args) => site.open(...args);
const openProgram = (...args) => site.openProgram(...args);

before(async () => {
  checkBuilds();
  site = await startSite();
});

after(async () => {
  await site?.close();
});

// The rod 100 cm long struck 5 cm below its centre, inclined 13°, the blow at 9°; 1 kg, 30 kg·m/s,
// steps of 0.05 s; every frame erased, the momentum vector and the trail shown.
const ROD_FLIGHT = '4n{Enter}' + 'B'.repeat(5) + '{Enter}s{Enter}' + 'A'.repeat(14) + '{Enter}' + 'A'.repeat(10) + '{Enter}x' +
  fields(1, 30, 0.05) + 'nssk';

describe('the canvas shows what the headless host shows after the same keys', { concurrency: 4 }, () => {
  const cases = [
    // The title's ellipse, traced for some eleven seconds, with the rounding of every point.
    { name: 'title', program: 'motograf', atTitle: true, timeout: 40000 },
    { name: 'index', program: 'motograf', keys: '' },
    { name: 'index-cinegraf', program: 'cinegraf', keys: '' },
    { name: 'rotations-form', program: 'motograf', keys: '1' + fields(0.1, 0, 50, 0.2, 0, 30, 0.3, 0, 20) },
    { name: 'pendulum-title', program: 'motograf', keys: '3' },
    { name: 'rod-length-editor', program: 'cinegraf', keys: '4s{Enter}AAA' },
    // 631 frames at 60 a second, then the equations box and the trajectory.
    { name: 'helix-one-turn', program: 'motograf', keys: '2' + fields(50, 1, 1), timeout: 60000 },
    // A flight of the struck rod with its trail and momentum vector, a bounce and out at the
    // right edge, where it waits for a key with the trail on view: every point of it computed
    // in extended precision (the trail's first dots are where IEEE quadruple precision and the
    // x87 part: 150 · 0.78 is just below 117 on the PC).
    { name: 'rod-flight', program: 'motograf', keys: ROD_FLIGHT, timeout: 60000 },
    { name: 'rod-flight-cinegraf', program: 'cinegraf', keys: ROD_FLIGHT, timeout: 60000 },
    // A key without a character: 0 and then its scan code, which the index echoes as "H".
    { name: 'index-arrow-up', program: 'motograf', keys: '{Up}' },
    // A character of code page 437 beyond ASCII, echoed by the index.
    { name: 'index-accented', program: 'motograf', keys: 'à' },
  ];
  for (const c of cases) {
    test(c.name, { timeout: (c.timeout ?? 30000) + 30000 }, async () => {
      const expected = headlessShot(c.program, c.keys, c.name, c);
      const { page, context } = await openProgram(c.program);
      try {
        if (c.atTitle) {
          await ready(page, c.timeout);
        } else {
          await leaveTitle(page);
          await type(page, c.keys, c.timeout);
        }
        assertSamePicture(await canvasPixels(page), expected, c.name);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the browser host', { concurrency: 4 }, () => {
  test('the error tone sounds where the program asks for it: the rod one past 149 cm', { timeout: 90000 }, async () => {
    const { page, context } = await openProgram('motograf');
    try {
      await leaveTitle(page);
      await type(page, '4s{Enter}' + 'A'.repeat(49));
      const before = await page.evaluate(() => window.__sound.slice());
      assert.ok(before.some((e) => e.what === 'start' && e.value === 'square'), 'a square-wave oscillator');
      assert.ok(!before.some((e) => e.what === 'gain' && e.value > 0), 'silence while the rod grows to 149 cm');
      await type(page, '{Enter}');
      const sound = (await page.evaluate(() => window.__sound.slice())).slice(before.length);
      const on = sound.findIndex((e) => e.what === 'gain' && e.value > 0);
      assert.ok(on >= 0, `the tone sounds: ${JSON.stringify(sound)}`);
      assert.ok(sound.slice(0, on + 1).some((e) => e.what === 'frequency' && e.value === 220), 'at 220 Hz');
      assert.ok(sound.slice(on).some((e) => e.what === 'resume'), 'with the audio context running');
      const off = sound.findIndex((e, i) => i > on && e.what === 'gain' && e.value === 0);
      assert.ok(off > on, 'and stops');
      const length = sound[off].at - sound[on].at;
      assert.ok(length >= 150 && length < 1000, `for about 200 ms, not ${length} ms`);
      // Silence costs nothing: the context is stopped again.
      assert.equal(sound.at(-1).what, 'suspend');
      await page.waitForFunction(() => window.__audio.state === 'suspended');
    } finally {
      await context.close();
    }
  });

  test('0 at the index ends the program and the page says so', async () => {
    const { page, context } = await openProgram('motograf');
    try {
      await leaveTitle(page);
      await type(page, '0');
      await page.waitForFunction(() => !document.getElementById('fine').hidden);
      assert.equal((await status(page)).ended, 0);
      assert.equal(await page.textContent('#fine-testo'), 'Programma terminato (codice 0)');
      // Starting again is a fresh page with a fresh machine, at the title.
      await page.click('#ricomincia');
      await page.waitForFunction(() => (window.motograf?.status()?.presents ?? 0) > 0 && window.motograf.status().ended === null);
      assert.equal(await page.isHidden('#fine'), true);
    } finally {
      await context.close();
    }
  });

  // Alt with a letter gives 0 and its scan code, which the index reads as a character.
  test('Alt+B at the index ends the program as "0" does; Alt+N starts the coupled rotations', async () => {
    for (const program of ['motograf', 'cinegraf']) {
      const { page, context } = await openProgram(program);
      try {
        await leaveTitle(page);
        await type(page, '{Alt+N}');
        assertSamePicture(await canvasPixels(page), headlessShot(program, '{Alt+N}', `${program}-alt-n`), `${program}-alt-n`);
      } finally {
        await context.close();
      }
      const second = await openProgram(program);
      try {
        await leaveTitle(second.page);
        await type(second.page, '{Alt+B}');
        await second.page.waitForFunction(() => !document.getElementById('fine').hidden);
        assert.equal((await status(second.page)).ended, 0);
      } finally {
        await second.context.close();
      }
    }
  });

  // The stop is thrown as the program's exit from inside the wait that the browser woke.
  const stops = [
    { name: 'while the index waits for a key', keys: '', running: false },
    { name: 'in the middle of an animation', keys: '1' + fields(0.5, 0, 100, 0.5, 0, 50, 0.5, 0, 50) + 'n', running: true },
  ];
  for (const s of stops) {
    test(`ending the run from the page unwinds the program ${s.name}`, async () => {
      const { page, context } = await openProgram('motograf');
      try {
        await leaveTitle(page);
        for (const key of keysOf(s.keys)) {
          await ready(page);
          await press(page, key);
        }
        if (s.running) {
          const frames = (await status(page)).presents;
          await page.waitForFunction((n) => window.motograf.status().presents > n + 30, frames);
          assert.equal((await status(page)).waitingForKey, false);
        } else {
          await ready(page);
        }
        await page.evaluate(() => window.motograf.stop());
        await page.waitForFunction(() => !document.getElementById('fine').hidden);
        assert.equal((await status(page)).ended, 0);
        assert.equal(await page.textContent('#fine-testo'), 'Programma terminato (codice 0)');
        // And from there back to the choice of programs.
        await page.click('#indice');
        await page.waitForSelector('#scelta', { state: 'visible' });
        assert.equal(await page.isHidden('#schermo'), true);
      } finally {
        await context.close();
      }
    });
  }

  // Each animation waits for its frames or delays inside its screen (the rod's through the
  // callbacks of its motion model): it runs at its pace until a key stops it.
  const animations = [
    { name: 'the coupled rotations', keys: '1' + fields(0.5, 0, 100, 0.5, 0, 50, 0.5, 0, 50) + 'n' },
    { name: 'the helix', keys: '2' + fields(60, 7, 3) },
    { name: 'the double pendulum', keys: '31' },
    { name: "the rod's flight", keys: '4s{Enter}AA{Enter}AAA{Enter}s{Enter}AAAAAA{Enter}AAAA{Enter}x' +
                                       fields(1.5, 12, 0.02) + 'Nsnk' },
  ];
  for (const a of animations) {
    test(`${a.name} runs in real time until a key stops it`, async () => {
      const { page, context } = await openProgram('motograf');
      try {
        await leaveTitle(page);
        const keys = keysOf(a.keys);
        await typeKeys(page, keys.slice(0, -1));
        const pressed = await status(page);
        await press(page, keys.at(-1));
        // Program time is told at each wait: the first sample is taken once the frames flow.
        await page.waitForFunction((n) => window.motograf.status().presents > n + 10, pressed.presents);
        const [start, realStart] = await page.evaluate(() => [window.motograf.status(), performance.now()]);
        await page.waitForTimeout(1500);
        const [running, realNow] = await page.evaluate(() => [window.motograf.status(), performance.now()]);
        const real = realNow - realStart, program = running.programTime - start.programTime;
        assert.equal(running.waitingForKey, false, 'still running');
        assert.ok(running.presents - start.presents > 30, `${running.presents - start.presents} pictures in ${real} ms`);
        assert.ok(Math.abs(program - real) < 150, `${program} ms of program time in ${real} ms`);
        await press(page, 'x');
        await ready(page);
        assert.equal((await status(page)).ended, null);
      } finally {
        await context.close();
      }
    });
  }

  test('program time follows real time', async () => {
    const { page, context } = await openProgram('motograf');
    try {
      // The title's ellipse is traced with delays of 20 ms for some ten seconds.
      const sample = () => page.evaluate(() => [window.motograf.status().programTime, performance.now()]);
      await page.waitForTimeout(500);
      const [p0, r0] = await sample();
      await page.waitForTimeout(1500);
      const [p1, r1] = await sample();
      assert.ok(Math.abs((p1 - p0) - (r1 - r0)) < 150, `program time moved ${p1 - p0} ms in ${r1 - r0} ms`);
    } finally {
      await context.close();
    }
  });

  // A program waiting for a key sleeps until the key comes, and so does one that only polls the
  // keyboard: nothing can change before a key.
  const waits = [
    { where: 'the index, waiting for a key', keys: PAST_THE_TITLE, most: 0 },
    { where: 'the credits page, polling the keyboard', keys: PAST_THE_TITLE.slice(0, 1), most: 0 },
  ];
  for (const w of waits) {
    test(`an idle page wakes up rarely: ${w.where}`, async () => {
      const { page, context } = await openProgram('motograf');
      try {
        await press(page, w.keys[0]);
        await type(page, w.keys.slice(1));
        const before = await status(page);
        await page.waitForTimeout(1000);
        const now = await status(page);
        assert.ok(now.waits - before.waits <= w.most, `${now.waits - before.waits} wake-ups in a second`);
        assert.equal(now.presents, before.presents, 'nothing to show again');
        assert.equal(now.waitingForKey, true);
      } finally {
        await context.close();
      }
    });
  }

  // With a display that refreshes 20 times a second, an animation of 60 frames a second
  // keeps its pace and is shown 20 times a second.
  test('an animation is put on the canvas once a display refresh at most', async () => {
    const { page, context } = await openProgram('motograf', { refreshEvery: 50 });
    try {
      await leaveTitle(page);
      await type(page, '1' + fields(0.5, 0, 100, 0.5, 0, 50, 0.5, 0, 50));
      await press(page, 'n');
      const sample = () => page.evaluate(() => [window.motograf.status(), window.__refreshes, performance.now()]);
      await page.waitForTimeout(300);
      const [s0, r0, t0] = await sample();
      await page.waitForTimeout(2000);
      const [s1, r1, t1] = await sample();
      const pictures = s1.presents - s0.presents, refreshes = r1 - r0;
      // One more than the refreshes counted: a refresh just before the count may be used after it.
      assert.ok(pictures <= refreshes + 1, `${pictures} pictures in ${refreshes} refreshes`);
      assert.ok(pictures <= (t1 - t0) / 50 + 2, `${pictures} pictures in ${t1 - t0} ms`);
      assert.ok(pictures >= refreshes / 2, `only ${pictures} pictures in ${refreshes} refreshes`);
      const program = s1.programTime - s0.programTime, real = t1 - t0;
      assert.ok(Math.abs(program - real) < 150, `${program} ms of program time in ${real} ms`);
    } finally {
      await context.close();
    }
  });

  test('keys the program takes are kept from the browser, the others are not', async () => {
    const { page, context } = await openProgram('motograf');
    try {
      await leaveTitle(page);
      const cases = [
        { key: 'Tab', taken: true }, { key: 'Backspace', taken: true }, { key: 'F5', taken: true },
        { key: 'ArrowDown', taken: true }, { key: ' ', taken: true }, { key: 'Enter', alt: true, taken: true },
        // Ctrl and Alt with a letter are the PC's (Ctrl+R is 18, Alt+B 0 and 48); the system's key,
        // F11 (the browser's full screen) and what the PC had no code for stay the browser's.
        { key: 'r', ctrl: true, taken: true }, { key: 'b', code: 'KeyB', alt: true, taken: true },
        { key: 'c', meta: true, taken: false }, { key: 'F11', taken: false }, { key: 'ArrowUp', ctrl: true, taken: false },
        { key: 'Shift', taken: false }, { key: 'Dead', taken: false },
        { key: '€', taken: false },  // not in code page 437
      ];
      const results = await page.evaluate((list) => list.map((c) => {
        const e = new KeyboardEvent('keydown', { key: c.key, code: c.code ?? '', altKey: !!c.alt, ctrlKey: !!c.ctrl,
                                                 metaKey: !!c.meta, cancelable: true, bubbles: true });
        window.dispatchEvent(e);
        return e.defaultPrevented;
      }), cases);
      assert.deepEqual(results, cases.map((c) => c.taken));
    } finally {
      await context.close();
    }
  });

  test('the keyboard buffer holds 15 keys and drops the rest', async () => {
    const { page, context } = await openProgram('motograf');
    try {
      await leaveTitle(page);
      await press(page, 'x');  // echoed, then half a second of Delay, the buffer empty
      const results = await page.evaluate(() => {
        const delivered = window.motograf.status().keysDelivered;
        const prevented = [];
        for (let i = 0; i < 20; ++i) {
          const e = new KeyboardEvent('keydown', { key: 'y', cancelable: true, bubbles: true });
          window.dispatchEvent(e);
          prevented.push(e.defaultPrevented);
        }
        return { taken: window.motograf.status().keysDelivered - delivered, prevented };
      });
      assert.equal(results.taken, 15);
      assert.deepEqual(results.prevented, Array(20).fill(true));
    } finally {
      await context.close();
    }
  });

  test('Alt+Enter toggles full screen and is not delivered', async () => {
    const { page, context } = await openProgram('motograf');
    try {
      await leaveTitle(page);
      const before = (await status(page)).keysDelivered;
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction(() => document.fullscreenElement !== null);
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction(() => document.fullscreenElement === null);
      assert.equal((await status(page)).keysDelivered, before);
    } finally {
      await context.close();
    }
  });
});

// What the machine around the program offers, as the window does: Pause, screenshots, speed.
describe('the host keys and the speed', { concurrency: 4 }, () => {
  const pausedTitle = 'MOTOGRAF - in pausa (un tasto per riprendere)';

  test('Pause holds an animation where it is; a second Pause changes nothing; the next key resumes and is not delivered', async () => {
    const { page, context } = await openProgram('motograf');
    try {
      await leaveTitle(page);
      await typeKeys(page, keysOf('1' + fields(0.5, 0, 100, 0.5, 0, 50, 0.5, 0, 50)));
      await press(page, 'n');
      await page.waitForFunction(() => window.motograf.status().presents > 20);
      const keys = (await status(page)).keysDelivered;
      await press(page, 'Pause');
      // A frame drawn just before the Pause is still shown once it holds: count from then on.
      await page.waitForFunction(() => window.motograf.status().paused && window.motograf.status().upToDate);
      const held = await status(page);
      assert.equal(await page.title(), pausedTitle);
      await page.waitForTimeout(400);
      await press(page, 'Pause');
      await page.waitForTimeout(400);
      const still = await status(page);
      assert.equal(still.paused, true, 'a Pause while paused does not resume');
      assert.equal(still.presents, held.presents, 'nothing is drawn while paused');
      assert.equal(still.programTime, held.programTime, 'program time stands still');
      const [before, realBefore] = await page.evaluate(() => [window.motograf.status(), performance.now()]);
      await press(page, 'q');
      await page.waitForFunction(() => !window.motograf.status().paused);
      assert.equal(await page.title(), 'MOTOGRAF');
      await page.waitForTimeout(500);
      const [after, realAfter] = await page.evaluate(() => [window.motograf.status(), performance.now()]);
      assert.ok(after.presents > before.presents + 10, 'the animation goes on');
      const program = after.programTime - before.programTime, real = realAfter - realBefore;
      assert.ok(Math.abs(program - real) < 150, `${program} ms of program time in ${real} ms after the pause`);
      assert.equal(after.keysDelivered, keys, 'neither Pause nor the key that resumed reached the program');
      assert.equal(after.waitingForKey, false, 'the resuming key did not stop the animation');
    } finally {
      await context.close();
    }
  });

  test('a pause in the middle of the helix leaves its final picture as it is without one', { timeout: 90000 }, async () => {
    const keys = '2' + fields(50, 1, 1);
    const expected = headlessShot('motograf', keys, 'helix-paused');
    const { page, context } = await openProgram('motograf');
    try {
      await leaveTitle(page);
      const list = keysOf(keys);
      await typeKeys(page, list.slice(0, -1));
      await press(page, list.at(-1));
      await page.waitForTimeout(2000);
      await press(page, 'Pause');
      await page.waitForFunction(() => window.motograf.status().paused);
      await page.waitForTimeout(1000);
      await press(page, 'z');
      await ready(page, 60000);
      assertSamePicture(await canvasPixels(page), expected, 'helix-paused');
    } finally {
      await context.close();
    }
  });

  test('Print Screen and F12 download the picture on view, at its own size, under names never given twice', async () => {
    const expected = headlessShot('motograf', '', 'index-screenshot');
    const { page, context } = await openProgram('motograf');
    try {
      await leaveTitle(page);
      const keys = (await status(page)).keysDelivered;
      const names = [];
      for (const key of ['F12', 'PrintScreen', 'F12']) {
        const [download] = await Promise.all([page.waitForEvent('download'), press(page, key)]);
        names.push(download.suggestedFilename());
        const file = join(OUT, `screenshot-${names.length}.png`);
        await download.saveAs(file);
        const shot = readPng(file);
        assertSamePicture({ ...shot, png: 'data:image/png;base64,' + readFileSync(file).toString('base64') }, expected, 'index-screenshot');
      }
      for (const name of names) assert.match(name, /^motograf-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.png$/);
      assert.equal(new Set(names).size, names.length, `names given twice: ${names}`);
      assert.match(await page.title(), /^MOTOGRAF - immagine salvata in motograf-.*\.png$/);
      assert.equal((await status(page)).keysDelivered, keys, 'the keys did not reach the program');
      assert.equal((await status(page)).waitingForKey, true);
    } finally {
      await context.close();
    }
  });

  // F12 saves what the window saves: the 640 x 350 screens at 4:3 (each row of the 640 x 480
  // picture the adapter's row under its centre), 640 x 480 times the size chosen in the Dati
  // dialog, each pixel a block of its colour; the page remembers the size, and recordings take it.
  test('F12 saves the picture as the monitor shows it, at the size chosen and remembered; recordings at that size', { timeout: 120000 }, async () => {
    const adapter = headlessShot('motograf', '{wait 400}1{wait 1000}', 'form-adapter');
    assert.equal(adapter.height, 350);
    const shownDifference = (saved, s) => {
      if (saved.width !== 640 * s || saved.height !== 480 * s) return `${saved.width} x ${saved.height}, not ${640 * s} x ${480 * s}`;
      for (let y = 0; y < saved.height; ++y) {
        const row = Math.floor((2 * Math.floor(y / s) + 1) * adapter.height / 960);
        for (let x = 0; x < saved.width; ++x) {
          const a = (y * saved.width + x) * 4, b = (row * 640 + Math.floor(x / s)) * 4;
          for (let c = 0; c < 3; ++c)
            if (saved.rgba[a + c] !== adapter.rgba[b + c]) return `(${x}, ${y}) is not the adapter's (${Math.floor(x / s)}, ${row})`;
        }
      }
      return '';
    };
    const shot = async (page, name) => {
      const [download] = await Promise.all([page.waitForEvent('download'), press(page, 'F12')]);
      const file = join(OUT, name);
      await download.saveAs(file);
      return readPng(file);
    };
    const toForm = async (page) => {
      await leaveTitle(page);
      await type(page, '1');  // the coupled rotations' form, waiting for its first number
    };
    const { page, context } = await openProgram('motograf');
    try {
      await toForm(page);
      assert.equal(await page.inputValue('#dimensione'), '1');
      assert.equal(shownDifference(await shot(page, 'form-1.png'), 1), '');
      await page.click('#mostra-dati');
      await page.selectOption('#dimensione', '3');
      await page.click('#dati-chiudi');
      const large = await shot(page, 'form-3.png');
      assert.equal(shownDifference(large, 3), '');
      await press(page, 'Shift+F12');
      await page.waitForFunction(() => window.motograf.status().gifRecording);
      await page.waitForTimeout(300);
      const [download] = await Promise.all([page.waitForEvent('download'), press(page, 'Shift+F12')]);
      const gif = join(OUT, 'form-3.gif'), ppm = join(OUT, 'form-3.ppm');
      await download.saveAs(gif);
      const r = spawnSync(join(NATIVE, 'tests/gif_info'), [gif, ppm], { encoding: 'utf8' });
      assert.equal(r.status, 0, r.stderr);
      assert.match(r.stdout, / size 1920x1440 /);
      // Its last frame is the shot: the PPM's header, then RGB.
      const header = 'P6\n1920 1440\n255\n', frame = readFileSync(ppm);
      assert.equal(frame.subarray(0, header.length).toString('latin1'), header);
      let differ = 0;
      for (let p = 0; p < 1920 * 1440; ++p)
        for (let c = 0; c < 3; ++c) differ += frame[header.length + p * 3 + c] !== large.rgba[p * 4 + c] ? 1 : 0;
      assert.equal(differ, 0, 'the recording\'s last frame is not the screenshot');
      // Another page of the same browser starts with the size chosen.
      const again = await context.newPage();
      site.watch(again);
      await again.goto(site.server.origin + '/#motograf');
      await started(again);
      assert.equal(await again.inputValue('#dimensione'), '3');
      await toForm(again);
      assert.equal(shownDifference(await shot(again, 'form-3-again.png'), 3), '');
    } finally {
      await context.close();
    }
  });

  // Shift+F12 and the REC button record what is on view and offer the GIF as a download; the
  // recording follows program time, stops with a pause, and its last frame is the headless
  // host's for the keys.
  test('Shift+F12 and REC record what is on view as a GIF download, without the time paused', async () => {
    const gifInfo = (file, ppm) => {
      const r = spawnSync(join(NATIVE, 'tests/gif_info'), ppm ? [file, ppm] : [file], { encoding: 'utf8' });
      assert.equal(r.status, 0, `${file}: ${r.stderr}`);
      const [, frames, , hundredths, , size, , loops] = r.stdout.trim().split(' ');
      return { frames: Number(frames), hundredths: Number(hundredths), size, loops };
    };
    // The same keys recorded by the headless host: the rotations' form, waiting for its first number.
    const native = join(OUT, 'form.headless.gif');
    const r = spawnSync(join(NATIVE, 'motograf'), ['--headless', '--keys', `${PAST_THE_TITLE}{wait 400}{record ${native}}1{wait 1500}{endrecord}x`],
                        { encoding: 'utf8', timeout: 60000 });
    assert.equal(r.status, 3, r.stderr);
    gifInfo(native, join(OUT, 'form.headless.ppm'));
    const { page, context } = await openProgram('motograf');
    try {
      await leaveTitle(page);
      const keys = (await status(page)).keysDelivered;
      await press(page, 'Shift+F12');
      await page.waitForFunction(() => window.motograf.status().gifRecording);
      const started = Date.now();
      await page.waitForFunction(() => /^MOTOGRAF - \u25CF REC 1 s$/.test(document.title), null, { timeout: 5000 });
      await press(page, 'Pause');
      await page.waitForFunction(() => window.motograf.status().paused);
      const pausedAt = Date.now();
      const before = await page.title();
      await page.waitForTimeout(1500);
      assert.equal(await page.title(), before, 'the seconds recorded went on in the pause');
      await press(page, 'z');  // resumes, not delivered
      await page.waitForFunction(() => !window.motograf.status().paused);
      const paused = Date.now() - pausedAt;
      await press(page, '1');
      await ready(page);
      await page.waitForTimeout(1000);
      const [download] = await Promise.all([page.waitForEvent('download'), press(page, 'Shift+F12')]);
      const recorded = Date.now() - started - paused;
      const name = download.suggestedFilename();
      assert.match(name, /^motograf-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.gif$/);
      const file = join(OUT, 'recorded.gif');
      await download.saveAs(file);
      const info = gifInfo(file, join(OUT, 'recorded.ppm'));
      assert.equal(info.size, '640x480');
      assert.equal(info.loops, 'yes');
      assert.ok(info.frames >= 3, `frames: the index, its echo, the form (${info.frames})`);
      // The pause is not in it; what the keys took to arrive is.
      assert.ok(Math.abs(info.hundredths * 10 - recorded) < 400, `${info.hundredths} hundredths for ${recorded} ms recorded`);
      assert.ok(readFileSync(join(OUT, 'recorded.ppm')).equals(readFileSync(join(OUT, 'form.headless.ppm'))),
                'the last frame is not the headless host\'s');
      // The title names the file downloaded and the seconds it holds, as the window's does.
      const said = (await page.title()).match(/^MOTOGRAF - registrazione salvata in (\S+) \((\d+) s\)$/);
      assert.ok(said, await page.title());
      assert.equal(said[1], name);
      assert.ok(Math.abs(Number(said[2]) * 1000 - recorded) <= 1000, `${said[2]} s said for ${recorded} ms recorded`);
      assert.equal((await status(page)).keysDelivered, keys + 1, 'only "1" reached the program');
      assert.equal((await status(page)).gifRecording, false);
      // The button beside the keys does as the key does, and stands pressed while it records.
      const rec = page.locator('#registra-gif');
      await rec.click();
      await page.waitForFunction(() => window.motograf.status().gifRecording);
      assert.equal(await rec.getAttribute('aria-pressed'), 'true');
      await page.waitForTimeout(500);
      const [again] = await Promise.all([page.waitForEvent('download'), rec.click()]);
      assert.notEqual(again.suggestedFilename(), name, 'a name given twice');
      await again.saveAs(join(OUT, 'button.gif'));
      assert.equal(gifInfo(join(OUT, 'button.gif')).size, '640x480');
      assert.equal(await rec.getAttribute('aria-pressed'), 'false');
      assert.equal((await status(page)).gifs, 2);
    } finally {
      await context.close();
    }
  });

  // The title's ellipse is traced with delays of 20 ms for some ten seconds.
  const speeds = [{ query: '?speed=2', speed: 2 }, { query: '?speed=0.5', speed: 0.5 }, { query: '?speed=1', speed: 1 }];
  for (const c of speeds) {
    test(`${c.query} makes program time run ${c.speed} times as fast as real time`, async () => {
      const { page, context } = await openProgram('motograf', { query: c.query });
      try {
        const sample = () => page.evaluate(() => [window.motograf.status().programTime, performance.now()]);
        await page.waitForTimeout(300);
        const [p0, r0] = await sample();
        await page.waitForTimeout(2000);
        const [p1, r1] = await sample();
        const ratio = (p1 - p0) / (r1 - r0);
        assert.ok(Math.abs(ratio - c.speed) < 0.1 * c.speed, `program time ran ${ratio} times as fast`);
      } finally {
        await context.close();
      }
    });
  }

  const badSpeeds = [
    { query: '?speed=abc', message: 'option --speed needs a number from 0.1 to 10, not "abc"', said: 'la velocità (speed) è un numero da 0.1 a 10, non "abc"' },
    { query: '?speed=20', message: 'option --speed needs a number from 0.1 to 10, not "20"', said: 'la velocità (speed) è un numero da 0.1 a 10, non "20"' },
    { query: '?speed=0.05', message: 'option --speed needs a number from 0.1 to 10, not "0.05"', said: 'la velocità (speed) è un numero da 0.1 a 10, non "0.05"' },
    { query: '?speed=1&speed=2', message: 'option --speed is given twice', said: "l'indirizzo dà speed due volte" },
  ];
  for (const c of badSpeeds) {
    test(`${c.query} is refused before anything runs, and the page says why`, async () => {
      const { page, context } = await open(`/${c.query}#motograf`);
      try {
        await page.waitForFunction(() => !document.getElementById('fine').hidden);
        assert.equal(await page.textContent('#fine-testo'), `Il programma non è partito: l'indirizzo non è accettato: ${c.said}`);
        assert.equal((await status(page)).ended, 2);
        assert.equal((await status(page)).presents, 0, 'nothing was drawn');
        // The program said it on its error output: expected here, not a fault of the page.
        let said = -1;
        for (let tries = 0; tries < 100 && said < 0; ++tries) {
          said = problems().indexOf(`a console error: ${c.message}`);
          if (said < 0) await new Promise((r) => setTimeout(r, 20));
        }
        assert.ok(said >= 0, 'told on the error output');
        problems().splice(said, 1);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the site', () => {
  test('offers both programs and starts the chosen one', async () => {
    const { page, context } = await open('/');
    try {
      const offered = await page.$$eval('a.programma', (links) => links.map((a) => [a.textContent.trim(), a.getAttribute('href')]));
      assert.deepEqual(offered, [['MOTOGRAF', '#motograf'], ['CINEGRAF', '#cinegraf']]);
      await page.getByRole('link', { name: 'CINEGRAF', exact: true }).click();
      await page.waitForFunction(() => (window.motograf?.status()?.presents ?? 0) > 0);
      assert.equal(await page.evaluate(() => window.motograf.program), 'cinegraf');
      assert.equal(await page.title(), 'CINEGRAF');
    } finally {
      await context.close();
    }
  });

  // With a mouse the PC's keys are hidden and the toolbar is a strip at the side (or at the
  // foot of an upright window): the picture is the largest 4:3 box the rest holds, its pixels
  // enlarged without smoothing, centred in it, or at its start where the room it leaves holds
  // the chart (beside it, or below).
  const windows = [
    { width: 1280, height: 720, strip: 'right', chart: 'accanto' }, { width: 600, height: 900, strip: 'bottom', chart: 'sotto' },
    { width: 800, height: 600, strip: 'right', chart: '' },
  ];
  for (const viewport of windows) {
    test(`the picture fills a ${viewport.width} x ${viewport.height} window at 4:3 beside its toolbar, sharp`, async () => {
      const { page, context } = await openProgram('motograf', { viewport });
      try {
        const box = await page.evaluate(() => {
          const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
          const c = document.getElementById('canvas');
          return { canvas: rect('canvas'), strip: rect('pannello'), keys: getComputedStyle(document.getElementById('tasti')).display,
                   rendering: getComputedStyle(c).imageRendering, chart: window.motograf.chart().mode };
        });
        assert.equal(box.chart, viewport.chart, 'the chart where there is room for it');
        assert.equal(box.keys, 'none', 'the keys are hidden');
        const { canvas, strip } = box;
        let area;
        if (viewport.strip === 'right') {
          assert.ok(strip.width <= 56 && Math.abs(strip.right - viewport.width) < 1 && strip.height === viewport.height);
          area = { x: 0, y: 0, w: strip.left, h: viewport.height };
        } else {
          assert.ok(strip.height <= 56 && Math.abs(strip.bottom - viewport.height) < 1 && strip.width === viewport.width);
          area = { x: 0, y: 0, w: viewport.width, h: strip.top };
        }
        const w = Math.min(area.w, (area.h * 4) / 3), h = Math.min(area.h, (area.w * 3) / 4);
        assert.ok(Math.abs(canvas.width - w) < 1 && Math.abs(canvas.height - h) < 1, `${canvas.width} x ${canvas.height}, not ${w} x ${h}`);
        const x = viewport.chart === 'accanto' ? 0 : (area.w - w) / 2, y = viewport.chart === 'sotto' ? 0 : (area.h - h) / 2;
        assert.ok(Math.abs(canvas.x - x) < 1 && Math.abs(canvas.y - y) < 1, `at ${canvas.x}, ${canvas.y}, not ${x}, ${y}`);
        assert.equal(box.rendering, 'pixelated');
      } finally {
        await context.close();
      }
    });
  }

  test('asks for nothing outside its own folder, with no page or console errors', () => {
    assert.ok(site.server.requests.includes('/motograf.wasm') && site.server.requests.includes('/cinegraf.wasm'));
    assert.deepEqual(problems(), []);
  });
});
