// SPDX-License-Identifier: GPL-3.0-or-later
// The site installed and without a network: the manifest and icons as Chromium judges them, the
// offline copy that one visit leaves, a new build that replaces it, and the single files that
// run from a disk with no server at all.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium, devices } from 'playwright-core';

import { readPng } from './png.mjs';
import {
  CHROMIUM_OPTIONS, SITE, assertShows, findChromium, fields, leaveTitle, ready, repo, siteForTheseTests, startSite, started,
  tap, type,
} from './harness.mjs';

// A phone upright with room for the chart below the picture, beside its keys and toolbar.
const PHONE = devices['Pixel 7'];
const SINGLE = join(SITE, '..', 'single');

const site = siteForTheseTests();

// The page's offline copy, once its worker has installed it and controls the page.
async function installed(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return page.evaluate(() => caches.keys());
}

describe('installed and offline', { concurrency: true }, () => {
  // Installing needs a profile of its own: Playwright's contexts are incognito.
  test('Chromium finds the site installable, with icons for every shape of mask', async () => {
    const context = await chromium.launchPersistentContext(mkdtempSync(join(tmpdir(), 'motograf-profile-')), {
      executablePath: findChromium(), ...CHROMIUM_OPTIONS,
    });
    const page = context.pages()[0] ?? await context.newPage();
    site.watch(page);
    await page.goto(site.server.origin + '/');
    try {
      await installed(page);
      const cdp = await context.newCDPSession(page);
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      const { errors, data } = await cdp.send('Page.getAppManifest');
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.equal(manifest.display, 'standalone');
      assert.equal(new URL(manifest.start_url, page.url()).href, `${site.server.origin}/`, 'it starts at the page of choice');
      for (const colour of [manifest.theme_color, manifest.background_color]) assert.match(colour, /^#(00|55|aa|ff){3}$/i);
      const icon = (size, purpose) => manifest.icons.find((i) => i.sizes === `${size}x${size}` && (i.purpose ?? 'any') === purpose);
      for (const [size, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
        const entry = icon(size, purpose);
        assert.ok(entry, `an icon of ${size} pixels for ${purpose}`);
        const png = readPng(join(SITE, entry.src));
        assert.deepEqual([png.width, png.height], [size, size], entry.src);
        if (purpose !== 'maskable') continue;
        // A mask may keep no more than the circle of 40 % of the size about the middle: outside
        // it there is only the background, up to the edges.
        const at = (x, y) => png.rgba.readUInt32BE((y * size + x) * 4);
        const background = at(0, 0);
        for (let y = 0; y < size; ++y)
          for (let x = 0; x < size; ++x)
            if (Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) > 0.4 * size)
              assert.equal(at(x, y), background, `the maskable icon draws at (${x}, ${y}), outside what every mask keeps`);
      }
    } finally {
      await context.close();
    }
  });

  // A server of its own, which no other test's pages ask anything of.
  test('after one visit both programs start and run with no network, links too', { timeout: 90000 }, async () => {
    const own = await startSite();
    const { page, context } = await own.open('/', { serviceWorker: true });
    try {
      await installed(page);
      // No network for the page, and no server at all behind it.
      await context.setOffline(true);
      const origin = own.server.origin;
      await own.server.close();
      await page.reload();
      await page.waitForSelector('#scelta', { state: 'visible' });
      await page.getByRole('link', { name: 'MOTOGRAF', exact: true }).click();
      await started(page);
      await leaveTitle(page);
      await type(page, '1' + fields(0.5, 1, 100));
      await assertShows(page, 'motograf', '1' + fields(0.5, 1, 100), 'offline-motograf');
      await page.goto(`${origin}/?keys=${encodeURIComponent('  4s{Enter}aa')}#cinegraf`);
      await started(page);
      await ready(page);
      await assertShows(page, 'cinegraf', '  4s{Enter}aa', 'offline-cinegraf', { whole: true });
      // The chart with its library, from the offline copy too, beside the picture.
      await page.setViewportSize({ width: 1280, height: 720 });
      await page.goto(`${origin}/?keys=${encodeURIComponent('  31{wait 3000}x')}#motograf`);
      await started(page);
      await ready(page);
      const chart = await page.evaluate(() => window.motograf.chart());
      assert.ok(chart.library && chart.drawn && chart.points[0] > 40, `the chart offline: ${JSON.stringify(chart.points)}`);
      assert.deepEqual(own.problems, []);
    } finally {
      await own.close();
    }
  });

  // The build's worker is written again over a copy of the site with one file changed, as the
  // next build writes it.
  function nextBuild(copy, change = '/* the next build */\n') {
    appendFileSync(join(copy, 'site.css'), change);
    const r = spawnSync('cmake', [`-DSITE=${copy}`, `-DTEMPLATE=${join(repo, 'hosts/web/sw.js.in')}`, '-P',
                                  join(repo, 'hosts/web/service_worker.cmake')], { encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
    return readFileSync(join(copy, 'sw.js'), 'utf8').match(/var BUILD = '([0-9a-f]+)'/)[1];
  }
  function siteCopy(parent = mkdtempSync(join(tmpdir(), 'motograf-site-')), name = 'site') {
    const copy = join(parent, name);
    cpSync(SITE, copy, { recursive: true });
    return copy;
  }
  const buildOf = (name) => name.split(' ').pop();
  async function builds(page) {
    return (await page.evaluate(() => caches.keys())).map(buildOf).filter((b) => b !== 'builds').sort();
  }
  // The builds kept, once the worker of the newest has taken over (it lists them then).
  async function waitForBuilds(page, expected) {
    const listed = () => page.evaluate(async () => {
      const name = (await caches.keys()).find((n) => n.endsWith(' builds'));
      const list = name && await (await caches.open(name)).match('list');
      return list ? list.json() : [];
    });
    let now = [];
    for (let tries = 0; tries < 200; ++tries) {
      now = await builds(page);
      const active = await listed();
      if (JSON.stringify(now) === JSON.stringify([...expected].sort()) && active.at(-1) === expected.at(-1)) return;
      await page.waitForTimeout(50);
    }
    assert.deepEqual(now, [...expected].sort(), 'the builds kept offline');
  }

  test('a new build replaces the offline copy on the next visit, and the one before it goes with the next', async () => {
    const copy = siteCopy();
    const second = await startSite(copy);
    try {
      const { page, context } = await second.open('/', { serviceWorker: true });
      const [first] = (await installed(page)).map(buildOf).filter((b) => b !== 'builds');
      const next = nextBuild(copy);
      await page.reload();
      await waitForBuilds(page, [first, next]);
      await context.setOffline(true);
      await page.reload();
      const css = await page.evaluate(() => fetch(document.querySelector('link[rel=stylesheet]').href).then((r) => r.text()));
      assert.match(css, /the next build/);
      await context.setOffline(false);
      const third = nextBuild(copy, '/* and the one after */\n');
      await page.reload();
      await waitForBuilds(page, [next, third]);
      assert.deepEqual(second.problems, []);
    } finally {
      await second.close();
    }
  });

  // A deploy caught half-way: the new worker and the new page are there, one of the program's
  // files is still the old one (or broken in transit). The build is not installed; the last
  // whole one goes on, offline too.
  test('a build served half-way is not installed and the last whole one keeps running', async () => {
    const copy = siteCopy();
    const own = await startSite(copy);
    try {
      const { page, context } = await own.open('/', { serviceWorker: true });
      const [whole] = (await installed(page)).map(buildOf).filter((b) => b !== 'builds');
      const wasm = readFileSync(join(copy, 'motograf.wasm'));
      nextBuild(copy);
      writeFileSync(join(copy, 'motograf.wasm'), Buffer.concat([wasm, Buffer.from([0])]));
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update().catch(() => {})));
      await page.waitForTimeout(1500);
      assert.deepEqual(await builds(page), [whole], 'a build that is not whole was kept');
      await context.setOffline(true);
      await page.goto(own.server.origin + '/#motograf');
      await started(page);
      await leaveTitle(page);
      const css = await page.evaluate(() => fetch(document.querySelector('link[rel=stylesheet]').href).then((r) => r.text()));
      assert.doesNotMatch(css, /the next build/, 'the page is not the last whole build');
    } finally {
      await own.close();
    }
  });

  // A page open while a new build arrives goes on with its own build's files: what it asks for
  // after the new worker has taken over (the reader of links, loaded when a link is made) is
  // still its own.
  test('a page open while a new build arrives never mixes the two', async () => {
    const copy = siteCopy();
    const own = await startSite(copy);
    try {
      const { page } = await own.open('/', { serviceWorker: true });
      const [mine] = (await installed(page)).map(buildOf).filter((b) => b !== 'builds');
      const before = readFileSync(join(copy, 'verifica.js'), 'utf8');
      const next = nextBuild(copy);
      appendFileSync(join(copy, 'verifica.js'), '// the next build\n');
      nextBuild(copy, '');  // the worker of the build with that reader
      const newer = readFileSync(join(copy, 'sw.js'), 'utf8').match(/var BUILD = '([0-9a-f]+)'/)[1];
      assert.notEqual(newer, next);
      // Another tab takes the new build, whose worker takes over every page of the site.
      const other = await page.context().newPage();
      await other.goto(own.server.origin + '/');
      await waitForBuilds(page, [mine, newer]);
      const reader = await page.evaluate(() => fetch(document.querySelector('script[src^="site.js"]').src.replace('site.js', 'verifica.js'))
        .then((r) => r.text()));
      assert.equal(reader, before, 'the open page got the new build\'s reader');
      // And the page makes its link with its own build's reader.
      await page.fill('#tasti-collegamento', 'tc4s{Enter}');
      await page.click('#collegamento button[type=submit]');
      await page.waitForSelector('#pronto', { state: 'visible' });
    } finally {
      await own.close();
    }
  });

  // A program's file broken on the way (here cut short on the server): the page says so, it
  // does not stay black.
  test('a program that cannot run says why on the page', async () => {
    const copy = siteCopy();
    const wasm = readFileSync(join(copy, 'motograf.wasm'));
    writeFileSync(join(copy, 'motograf.wasm'), wasm.subarray(0, wasm.length >> 1));
    const own = await startSite(copy);
    try {
      const { page } = await own.open('/#motograf');
      await page.waitForFunction(() => !document.getElementById('fine').hidden, null, { timeout: 20000 });
      assert.match(await page.textContent('#fine-testo'), /^Il programma si è fermato per un errore: /);
    } finally {
      await own.close();
    }
  });

  // Two copies of the site on one origin, each in its own folder: each keeps its own offline
  // files, and neither removes the other's.
  test('two copies of the site on one origin each keep their own offline copy', async () => {
    const parent = mkdtempSync(join(tmpdir(), 'motograf-sites-'));
    const fisica = siteCopy(parent, 'fisica');
    siteCopy(parent, 'prove');
    nextBuild(fisica);  // another build in one of them
    const both = await startSite(parent);
    try {
      const { page, context } = await both.open('/fisica/', { serviceWorker: true });
      await installed(page);
      const other = await context.newPage();
      await other.goto(both.server.origin + '/prove/');
      await installed(other);
      await page.reload();
      await other.reload();
      const names = await page.evaluate(() => caches.keys());
      assert.equal(names.filter((n) => n.includes('/fisica/ ') && !n.endsWith(' builds')).length, 1, names.join(', '));
      assert.equal(names.filter((n) => n.includes('/prove/ ') && !n.endsWith(' builds')).length, 1, names.join(', '));
      await context.setOffline(true);
      for (const [p, folder] of [[page, 'fisica'], [other, 'prove']]) {
        await p.goto(`${both.server.origin}/${folder}/#cinegraf`);
        await started(p);
        await leaveTitle(p);
      }
      assert.deepEqual(both.problems, []);
    } finally {
      await both.close();
    }
  });
});

describe('a single file on a disk', { concurrency: true }, () => {
  // Opened from a folder, with no server: nothing but the file itself may be asked for.
  async function openFile(program, query = '', device = PHONE) {
    const context = await site.browser.newContext({ ...device, locale: 'it-IT' });
    const page = await context.newPage();
    const file = pathToFileURL(join(SINGLE, `${program}.html`)).href;
    const problems = [];
    page.on('pageerror', (e) => problems.push(`a page error: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`a console error: ${m.text()}`); });
    page.on('request', (r) => { if (!r.url().startsWith(file) && !r.url().startsWith('data:')) problems.push(`a request: ${r.url()}`); });
    await page.goto(file + query);
    await started(page);
    return { page, context, problems };
  }

  for (const program of ['motograf', 'cinegraf']) {
    test(`${program}.html runs from the disk, with the keys on the page`, async () => {
      const { page, context, problems } = await openFile(program);
      try {
        const keys = '  1' + fields('0.5', '1', '5e1', '-0.5', '0', '50', '0.5', '0', '50');
        await tap(page, ' ', { wait: false });
        await tap(page, keys.slice(1));
        await assertShows(page, program, keys, `single-${program}`, { whole: true });
        await tap(page, 'n', { settle: false });
        // The chart, its library inside the file, grows with the arms' angles.
        await page.waitForFunction(() => window.motograf.chart().points[0] > 20);
        assert.deepEqual((await page.evaluate(() => window.motograf.chart())).ys, ['theta1_rad', 'theta2_rad', 'theta3_rad']);
        await tap(page, ' ', { wait: false });
        await tap(page, 'n ');
        await tap(page, '0');
        await page.waitForFunction(() => !document.getElementById('fine').hidden);
        assert.equal(await page.isHidden('#indice'), true, 'no page of choice to go back to');
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }

  test('a link to a single file types its keys', async () => {
    const keys = '  4s{Enter}aar{Enter}';
    const { page, context, problems } = await openFile('cinegraf', `?keys=${encodeURIComponent(keys)}`);
    try {
      await ready(page);
      await assertShows(page, 'cinegraf', keys, 'single-link', { whole: true });
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('the page of choice offers both files as downloads, the same as the build made', async () => {
    const { page, context } = await site.open('/');
    try {
      for (const program of ['motograf', 'cinegraf']) {
        const [download] = await Promise.all([page.waitForEvent('download'),
                                              page.getByRole('link', { name: `${program}.html`, exact: true }).click()]);
        assert.equal(download.suggestedFilename(), `${program}.html`);
        const saved = join(mkdtempSync(join(tmpdir(), 'motograf-download-')), `${program}.html`);
        await download.saveAs(saved);
        assert.ok(readFileSync(saved).equals(readFileSync(join(SINGLE, `${program}.html`))));
      }
    } finally {
      await context.close();
    }
  });
});

// docs/web.md points at the sizes the build writes instead of typing them: that file names every
// file of the site with its bytes as they are.
test('the build writes the size of every file of the site', async () => {
  const { readdirSync, statSync } = await import('node:fs');
  const rows = new Map();
  for (const line of readFileSync(join(SITE, '..', 'sizes.md'), 'utf8').split('\n')) {
    const m = /^\| `([^`]+)` \| (\d+) \| (\d+) \|$/.exec(line);
    if (m) rows.set(m[1], [Number(m[2]), Number(m[3])]);
  }
  const files = readdirSync(SITE).filter((name) => statSync(join(SITE, name)).isFile()).sort();
  assert.deepEqual([...rows.keys()].sort(), files);
  for (const name of files) {
    const [bytes, gzipped] = rows.get(name);
    assert.equal(bytes, statSync(join(SITE, name)).size, name);
    assert.ok(gzipped > 0 && gzipped <= bytes + 64, name);
  }
  assert.match(readFileSync(join(repo, 'docs', 'web.md'), 'utf8'), /`build-web\/sizes\.md`/);
});
