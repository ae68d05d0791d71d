// SPDX-License-Identifier: GPL-3.0-or-later
// What automatic checks say of the pages: axe-core's rules of WCAG levels A and AA on the page of
// choice and on a running program with its keys shown, on a phone and on a desktop.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';
import { devices } from 'playwright-core';

import { SITE, keyButton, ready, siteForTheseTests, started } from './harness.mjs';

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const LEVELS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
const PHONE = devices['Pixel 5'];

const site = siteForTheseTests();

// The rules' findings, one line each with the elements they name.
async function violations(page) {
  // From the test's packages, by the browser's own hand: the page asks for nothing, and its
  // policy lets no script in that is not its own.
  await page.evaluate(AXE);
  const found = await page.evaluate((levels) => window.axe.run(document, { runOnly: { type: 'tag', values: levels } })
    .then((r) => r.violations.map((v) => `${v.id} (${v.impact}): ${v.help}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)), LEVELS);
  return found;
}

describe('axe-core finds nothing of levels A and AA', { concurrency: true }, () => {
  // Each page in Italian and in English, the browser's language; the words a test presses by.
  const WORDS = {
    'it-IT': { keys: 'Tasti', make: 'Crea il collegamento', keyboard: 'Tastiera', space: 'Spazio' },
    'en-US': { keys: 'Keys', make: 'Make the link', keyboard: 'Keyboard', space: 'Space' },
  };
  const pages = [
    { name: 'the page of choice on a desktop', path: '/' },
    {
      name: 'the page of choice on a phone, its help open and a link made', path: '/', device: PHONE,
      then: async (page, words) => {
        for (const details of await page.locator('details').all()) await details.locator('summary').tap();
        await page.getByLabel(words.keys, { exact: true }).fill('  1');
        await page.getByRole('button', { name: words.make }).tap();
        await page.waitForSelector('#pronto', { state: 'visible' });
      },
    },
    {
      name: 'a program on a phone, its keys shown, at the index', path: '/#motograf', device: PHONE,
      then: async (page, words) => {
        await started(page);
        await keyButton(page, words.space).tap();
        await ready(page);
        await keyButton(page, words.space).tap();
        await ready(page);
      },
    },
    {
      name: 'a program on a desktop, its keys hidden, and the box at its end', path: '/#cinegraf',
      then: async (page) => {
        await started(page);
        await page.keyboard.press('x');
        await ready(page);
        await page.keyboard.press('x');
        await ready(page);
        await page.keyboard.press('0');
        await page.waitForFunction(() => !document.getElementById('fine').hidden);
      },
    },
    {
      name: 'a program on a desktop, its chart beside the picture and the Dati dialog open',
      path: `/?keys=${encodeURIComponent('  31{wait 3000}x')}#motograf`, viewport: { width: 1280, height: 720 },
      then: async (page) => {
        await started(page);
        await ready(page);
        await page.click('#mostra-dati');
      },
    },
    {
      name: 'a program on a tablet with the device\'s keyboard open', path: '/#motograf', device: devices['Galaxy Tab S4 landscape'],
      then: async (page, words) => {
        await started(page);
        await page.getByRole('button', { name: words.keyboard, exact: true }).tap();
      },
    },
  ];
  for (const p of pages) for (const [locale, words] of Object.entries(WORDS)) {
    test(`${p.name}, in ${locale}`, async () => {
      const { page, context } = await site.open(p.path, { device: p.device ?? null, locale, ...(p.viewport ? { viewport: p.viewport } : {}) });
      try {
        if (p.then) await p.then(page, words);
        assert.equal(await page.getAttribute('html', 'lang'), locale.slice(0, 2));
        assert.deepEqual(await violations(page), []);
      } finally {
        await context.close();
      }
    });
  }
});

// The pages' policy: the site's own scripts and style only, and in a single file only those it
// holds, by their digests. Nothing the pages do runs against it; a script put in from outside
// does not run.
describe('the pages let no script in that is not their own', { concurrency: true }, () => {
  const SINGLE = join(SITE, '..', 'single');
  const cases = [
    { name: 'the page of choice', open: () => site.open('/') },
    { name: 'a program with a link', open: () => site.open(`/?keys=${encodeURIComponent('  1')}#motograf`) },
    {
      name: 'a single file', open: async () => {
        const context = await site.browser.newContext();
        const page = await context.newPage();
        await page.goto(pathToFileURL(join(SINGLE, 'cinegraf.html')).href);
        return { page, context };
      },
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page, context } = await c.open();
      try {
        await page.evaluate(() => {
          window.__violations = [];
          document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(`${e.violatedDirective} ${e.blockedURI}`));
        });
        if (c.name !== 'the page of choice') {
          await started(page);
          await ready(page);
        }
        const policy = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
        assert.match(policy, /script-src [^;]*'wasm-unsafe-eval'/);
        assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|\*/);
        assert.deepEqual(await page.evaluate(() => window.__violations), []);
        const ran = await page.evaluate(() => new Promise((done) => {
          window.__ran = false;
          const script = document.createElement('script');
          script.textContent = 'window.__ran = true;';
          document.body.appendChild(script);
          setTimeout(() => done(window.__ran), 100);
        }));
        assert.equal(ran, false, 'a script put in from outside ran');
        assert.equal((await page.evaluate(() => window.__violations)).length, 1);
        // The browser says so on the console too: expected here, not a fault of the page.
        await page.waitForTimeout(50);
        for (let at; (at = site.problems.findIndex((p) => p.startsWith('a console error: Executing inline script violates'))) >= 0;) {
          site.problems.splice(at, 1);
        }
      } finally {
        await context.close();
      }
    });
  }
});
