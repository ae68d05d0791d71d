// SPDX-License-Identifier: GPL-3.0-or-later
// Lighthouse's judgement of the page of choice and of a running program, as a phone sees them
// (its default settings: a mid-range phone's screen and processor, a slow mobile network,
// simulated). It measures time, so it runs on its own, after the other browser tests.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';

import { CHROMIUM_OPTIONS, SITE, checkBuilds, findChromium } from './harness.mjs';
import { serve } from './serve.mjs';

const LEAST = { performance: 0.95, accessibility: 1, 'best-practices': 1, seo: 1 };

let server, chrome;
before(async () => {
  checkBuilds();
  server = await serve(SITE);
  chrome = await chromeLauncher.launch({
    chromePath: findChromium(),
    userDataDir: mkdtempSync(join(tmpdir(), 'motograf-lighthouse-')),
    chromeFlags: ['--headless=new', ...CHROMIUM_OPTIONS.args, ...(CHROMIUM_OPTIONS.chromiumSandbox ? [] : ['--no-sandbox'])],
  });
});
after(async () => {
  await chrome?.kill();
  await server?.close();
});

describe('Lighthouse on a phone', () => {
  // In Italian and in English, each chosen by the address (the browser's own language aside).
  const pages = [['the page of choice', '/?lang=it'], ['a running program', '/?lang=it#motograf'],
                 ['the page of choice in English', '/?lang=en'], ['a running program in English', '/?lang=en#motograf']];
  for (const [name, path] of pages) {
    test(name, { timeout: 120000 }, async () => {
      const { lhr } = await lighthouse(server.origin + path, { port: chrome.port, logLevel: 'error', output: 'json' });
      assert.equal(lhr.runtimeError, undefined, JSON.stringify(lhr.runtimeError));
      const scores = Object.fromEntries(Object.keys(LEAST).map((c) => [c, lhr.categories[c].score]));
      // What fell short, to say why.
      const short = Object.values(lhr.audits)
        .filter((a) => a.score !== null && a.score < 1 && !['informative', 'manual', 'notApplicable'].includes(a.scoreDisplayMode))
        .map((a) => `${a.id} ${a.score} ${a.displayValue ?? ''}`);
      for (const [category, least] of Object.entries(LEAST))
        assert.ok(scores[category] >= least, `${category} ${scores[category]}, under ${least}: ${short.join('; ')}`);
      console.log(`${name}: ${JSON.stringify(scores)}`);
    });
  }
});
