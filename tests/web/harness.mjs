// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests share: the site served from a folder on the loopback address, Debian's
// Chromium driven through Playwright, key scripts pressed as keys or tapped on the page's keys,
// and the canvas compared pixel for pixel with what the native headless host shows after the
// same keys.
//
//   MOTOGRAF_SITE    the built site (build-web/site)
//   MOTOGRAF_NATIVE  the native build with motograf and cinegraf (build)
//   CHROMIUM         the browser (/usr/bin/chromium, or chromium on PATH)
//   MOTOGRAF_OUT     where pictures of a failed comparison go (a fresh temporary folder)
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { readPng } from './png.mjs';
import { serve } from './serve.mjs';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = resolve(process.env.MOTOGRAF_SITE ?? join(repo, 'build-web/site'));
export const NATIVE = resolve(process.env.MOTOGRAF_NATIVE ?? join(repo, 'build'));
export const OUT = process.env.MOTOGRAF_OUT ?? mkdtempSync(join(tmpdir(), 'motograf-web-'));
mkdirSync(OUT, { recursive: true });

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  if (existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium found: install the Debian package chromium or set CHROMIUM');
}

// Chromium's sandbox cannot run as root; Playwright leaves it off unless asked.
export const CHROMIUM_OPTIONS = {
  chromiumSandbox: process.getuid?.() !== 0,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync'],
};
export const launch = () => chromium.launch({ executablePath: findChromium(), ...CHROMIUM_OPTIONS });

export function checkBuilds(site = SITE) {
  for (const program of ['motograf', 'cinegraf']) {
    assert.ok(existsSync(join(site, `${program}.js`)), `${site} has no ${program}.js: build the site first`);
    assert.ok(existsSync(join(NATIVE, program)), `${NATIVE} has no ${program}: build natively first`);
  }
}

// Key scripts in the headless host's grammar; the browser presses the same keys.
const KEY_NAMES = {
  enter: 'Enter', esc: 'Escape', backspace: 'Backspace', tab: 'Tab', home: 'Home', end: 'End',
  pgup: 'PageUp', pgdn: 'PageDown', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft',
  right: 'ArrowRight', insert: 'Insert', delete: 'Delete', space: ' ',
};
export function keysOf(script) {
  const keys = [];
  for (let i = 0; i < script.length;) {
    if (script[i] === '{') {
      const end = script.indexOf('}', i);
      const whole = script.slice(i + 1, end).toLowerCase();
      // {Alt+B}: Playwright's name of the modifier, then the key.
      const plus = whole.indexOf('+');
      const modifier = plus > 0 ? { shift: 'Shift+', ctrl: 'Control+', alt: 'Alt+' }[whole.slice(0, plus)] : '';
      const name = plus > 0 ? whole.slice(plus + 1) : whole;
      const key = KEY_NAMES[name] ?? (/^f\d+$/.test(name) ? name.toUpperCase() : /^[a-z0-9]$/.test(name) && modifier ? name : null);
      keys.push(key && modifier !== undefined ? modifier + key : null);
      assert.ok(keys.at(-1), `no key is named {${whole}}`);
      i = end + 1;
    } else {
      const ch = String.fromCodePoint(script.codePointAt(i));
      keys.push(ch);
      i += ch.length;
    }
  }
  return keys;
}
export const fields = (...values) => values.map((v) => `${v}{Enter}`).join('');

// Every run starts at the title: one key cuts its ellipse short, one leaves the credits.
export const PAST_THE_TITLE = 'tc';

// The native program's picture after the keys: the run ends (exit code 3) when it waits for a
// key the script does not have, and --shot takes the picture it waits with. The keys follow
// PAST_THE_TITLE unless `whole` says they are the whole script. A run that stays at the title
// polls the keyboard: it lingers past the end of the ellipse, as does one whose last key starts
// an animation that ends by itself.
export function headlessShot(program, script, name, { atTitle = false, whole = false, linger = 0, lang = null } = {}) {
  const file = join(OUT, `${name}.headless.png`);
  const keys = atTitle ? '' : whole ? script : PAST_THE_TITLE + script;
  const args = ['--keys', keys, ...(atTitle ? ['--linger', '30000'] : linger ? ['--linger', String(linger)] : []),
                ...(lang ? ['--lang', lang] : [])];
  const r = spawnSync(join(NATIVE, program), ['--headless', ...args, '--shot', file], { encoding: 'utf8', timeout: 60000 });
  assert.equal(r.status, 3, `${program} --headless ended with ${r.status}: ${r.stderr}`);
  return readPng(file);
}

// Records what the page asks of the sound card: the oscillator's type, its frequency and its
// gain, and when the audio context is resumed and suspended.
function recordSound() {
  const events = [];
  window.__sound = events;
  const Original = window.AudioContext;
  if (!Original) return;
  const watch = (param, what) => {
    const set = param.setValueAtTime.bind(param);
    param.setValueAtTime = (value, when) => {
      events.push({ what, value, at: performance.now() });
      return set(value, when);
    };
  };
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      window.__audio = this;
      for (const what of ['resume', 'suspend']) {
        const call = this[what].bind(this);
        this[what] = () => {
          events.push({ what, at: performance.now() });
          return call();
        };
      }
    }
    createOscillator() {
      const o = super.createOscillator();
      watch(o.frequency, 'frequency');
      const start = o.start.bind(o);
      o.start = (...args) => {
        events.push({ what: 'start', value: o.type, at: performance.now() });
        return start(...args);
      };
      return o;
    }
    createGain() {
      const g = super.createGain();
      watch(g.gain, 'gain');
      return g;
    }
  };
}

// A display that refreshes every `ms` milliseconds, its refreshes counted.
function slowDisplay(ms) {
  window.__refreshes = 0;
  window.requestAnimationFrame = (callback) => setTimeout(() => {
    window.__refreshes += 1;
    callback(performance.now());
  }, ms);
}

// The site of a test file: served before its tests and closed after them, when no page may have
// erred, logged an error or asked for anything outside the site. Filled in once it is served.
export function siteForTheseTests() {
  const site = {};
  before(async () => {
    checkBuilds();
    Object.assign(site, await startSite());
  });
  after(async () => {
    assert.deepEqual(site.problems ?? [], [], 'no page errors, console errors or requests outside the site');
    await site.close?.();
  });
  return site;
}

// The site served, a browser, and pages on it. Everything a page does wrong, on any page, goes
// into `problems`: page errors, console errors, requests outside the site's origin.
export async function startSite(site = SITE) {
  const server = await serve(site);
  const browser = await launch();
  const problems = [];
  const outside = (url) => !url.startsWith(server.origin + '/');
  const watch = (page) => {
    page.on('pageerror', (e) => problems.push(`a page error: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`a console error: ${m.text()}`); });
    page.on('request', (r) => { if (outside(r.url())) problems.push(`a request outside the origin: ${r.url()}`); });
  };

  // `device`: a Playwright device (viewport, touch, mobile). A page with its `serviceWorker`
  // goes without Playwright's routing, which the worker's requests would bypass; the server
  // still sees every request that reaches it. `locale`: the browser's language, which the page
  // follows (Italian unless a test asks for another).
  async function open(path, { viewport = { width: 1024, height: 768 }, device = null, refreshEvery = 0, serviceWorker = false,
                              locale = 'it-IT' } = {}) {
    const context = await browser.newContext({
      ...(device ?? { viewport }), locale, acceptDownloads: true, serviceWorkers: serviceWorker ? 'allow' : 'block',
    });
    await context.addInitScript(recordSound);
    if (refreshEvery > 0) await context.addInitScript(slowDisplay, refreshEvery);
    if (!serviceWorker) {
      await context.route('**/*', (route) => {
        const url = route.request().url();
        if (outside(url)) {
          problems.push(`a request outside the origin: ${url}`);
          return route.abort();
        }
        return route.continue();
      });
    }
    const page = await context.newPage();
    watch(page);
    await page.goto(server.origin + path);
    return { page, context };
  }

  async function openProgram(program, options = {}) {
    const opened = await open(`/${options.query ?? ''}#${program}`, options);
    await started(opened.page);
    return opened;
  }

  return {
    server, browser, problems, open, openProgram, watch,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

export const status = (page) => page.evaluate(() => window.motograf?.status() ?? null);

export const started = (page) =>
  page.waitForFunction(() => (window.motograf?.status()?.presents ?? 0) > 0, null, { timeout: 20000 });

// The program does nothing but wait for a key, every key given has been taken (a link's too),
// and the canvas shows the picture as it stands (or the program has ended).
export async function ready(page, timeout = 30000) {
  await page.waitForFunction(() => {
    const s = window.motograf?.status();
    return s && (s.ended !== null ||
                 (s.waitingForKey && s.upToDate && s.keysAtWait === s.keysDelivered && s.linkKeys === 0));
  }, null, { timeout, polling: 20 });
}

export async function press(page, key) {
  if ([...key].length === 1 && !/^[\x20-\x7e]$/.test(key)) {
    // A character no US keyboard has: sent as the browser's input layer sends it.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key });
    await cdp.detach();
  } else {
    await page.keyboard.press(key);
  }
}

// Types as a person would: each key once the program waits for it.
export async function typeKeys(page, keys, timeout) {
  for (const key of keys) {
    await ready(page, timeout);
    await press(page, key);
  }
  await ready(page, timeout);
}
export const type = (page, script, timeout) => typeKeys(page, keysOf(script), timeout);

export async function leaveTitle(page) {
  await press(page, PAST_THE_TITLE[0]);  // while the ellipse is still being traced
  await type(page, PAST_THE_TITLE.slice(1));
}

// The page's key that types each key of a script, by its label: the script's letters are the
// small ones, which those keys type.
const LABELS = { '{enter}': 'Invio', '{esc}': 'Esc', '{backspace}': 'Backspace', '{space}': 'Spazio', ' ': 'Spazio' };
export function labelsOf(script) {
  return (script.match(/\{[^}]*\}|[^{]/gu) ?? []).map((k) => {
    const label = LABELS[k.toLowerCase()] ?? (/^[0-9.\-aerbdsn]$/.test(k) ? k.toUpperCase() : null);
    assert.ok(label, `no key on the page types ${k}`);
    return label;
  });
}
export const keyButton = (page, label) => page.locator('#tasti').getByRole('button', { name: label, exact: true });

// Taps as a student would: each key once the program waits for it (or at once, for a key that
// stops an animation), and then waits for the program to take the last (unless it starts one).
export async function tap(page, script, { wait = true, settle = wait, timeout } = {}) {
  for (const label of labelsOf(script)) {
    if (wait) await ready(page, timeout);
    await keyButton(page, label).tap();
  }
  if (settle) await ready(page, timeout);
}

export async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(text), png: canvas.toDataURL('image/png') };
  }).then((c) => ({ ...c, rgba: Buffer.from(c.rgba, 'base64') }));
}

export function assertSamePicture(shown, expected, name) {
  const fail = (what) => {
    writeFileSync(join(OUT, `${name}.browser.png`), Buffer.from(shown.png.split(',')[1], 'base64'));
    assert.fail(`${name}: ${what} (the pictures are in ${OUT})`);
  };
  if (shown.width !== expected.width || shown.height !== expected.height)
    fail(`the canvas is ${shown.width} x ${shown.height}, the headless picture ${expected.width} x ${expected.height}`);
  let differ = 0, first = null;
  for (let p = 0; p < expected.width * expected.height; ++p) {
    for (let c = 0; c < 4; ++c) {
      if (shown.rgba[p * 4 + c] !== expected.rgba[p * 4 + c]) {
        differ += 1;
        first ??= `(${p % expected.width}, ${Math.floor(p / expected.width)})`;
        break;
      }
    }
  }
  if (differ > 0) fail(`${differ} pixels differ, the first at ${first}`);
}

// The canvas equals the headless host's picture after the same keys.
export async function assertShows(page, program, script, name, options = {}) {
  assertSamePicture(await canvasPixels(page), headlessShot(program, script, name, options), name);
}
