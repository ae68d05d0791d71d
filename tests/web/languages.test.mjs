// SPDX-License-Identifier: GPL-3.0-or-later
// The page in English as well as Italian: on a phone and a tablet every text around the program
// English (the DOM's text and the accessible names held against the Italian of the page's
// catalogue) and the program English with it; the page's choice of language (the browser's, the
// one chosen on the page and remembered, a link's ?lang=, the link maker's links carrying it, the
// single files); the refusals of an address said in the page's language, as a program that has
// not started, and "Ricomincia" after one without the link.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { devices } from 'playwright-core';

import { OUT, SITE, assertShows, keyButton, ready, repo, siteForTheseTests, started } from './harness.mjs';

const PHONE = devices['Pixel 5'];
const TABLET = devices['Galaxy Tab S4 landscape'];
const START = '  ';  // the title's ellipse cut short, then the credits

const site = siteForTheseTests();

// The page's catalogue: each Italian text with its English.
function catalogue(file) {
  const unquote = (s) => JSON.parse(s.replace(/\\(?=[^"\\ntu])/g, '\\\\'));
  const entries = [];
  for (const block of readFileSync(file, 'utf8').split(/\n\s*\n/)) {
    const fields = {};
    let field = null;
    for (const line of block.split('\n')) {
      const m = /^(msgctxt|msgid|msgstr) (".*")$/.exec(line);
      if (m) fields[(field = m[1])] = unquote(m[2]);
      else if (/^".*"$/.test(line) && field) fields[field] += unquote(line);
    }
    if (fields.msgid) entries.push(fields);
  }
  return entries;
}
const ENGLISH = catalogue(join(repo, 'po/site/en.po'));
// What of the Italian must not be seen in English: each text that English changes, without its
// markup and the blanks it fills in, in pieces of a word of four letters or more.
const ITALIAN = ENGLISH.filter((e) => e.msgstr !== e.msgid && e.msgctxt !== 'language').flatMap((e) =>
  e.msgid.replace(/<[^>]*>/g, '').split(/\{\d\}/).map((p) => p.trim().replace(/^[,.:;()]+|[,.:;()]+$/g, '').trim())
    .filter((p) => /\p{L}{4}/u.test(p)));

// Every text of the page as a reader meets it: its text (shown or not), the accessible names and
// descriptions, the title; none in a part marked as another language (the choice of language
// names Italian in Italian) nor in <noscript>.
const allTexts = (page) => page.evaluate(() => {
  const out = [document.title];
  const foreign = (e) => e.closest('script, style, noscript') || !e.closest('[lang]').lang.startsWith('en');
  const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) if (!foreign(n.parentElement)) out.push(n.textContent);
  for (const e of document.querySelectorAll('[title], [aria-label], meta[name=description]')) {
    if (foreign(e) && e.tagName !== 'META') continue;
    for (const a of ['title', 'aria-label', 'content']) if (e.getAttribute(a)) out.push(e.getAttribute(a));
  }
  return out.map((t) => t.replace(/\s+/g, ' ').trim()).filter(Boolean);
});
async function assertNoItalian(page, where) {
  const texts = (await allTexts(page)).join('\n');
  const names = await page.locator('body').ariaSnapshot();
  const left = ITALIAN.filter((it) => {
    const whole = new RegExp(`(?<!\\p{L})${it.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}(?!\\p{L})`, 'u');
    return whole.test(texts) || whole.test(names);
  });
  assert.deepEqual(left, [], `${where}: Italian left in the English page`);
}

// Once every demonstration's words are in the page: the help open, a link made, the Dati dialog.
const OPEN_EVERYTHING = {
  choice: async (page) => {
    for (const details of await page.locator('details').all()) await details.locator('summary').tap();
    await page.getByLabel('Keys', { exact: true }).fill('  1');
    await page.getByRole('button', { name: 'Make the link' }).tap();
    await page.waitForSelector('#pronto', { state: 'visible' });
  },
  program: (page) => pastTheTitle(page, 'Space'),
};
// The title's ellipse cut short and the credits passed, by the page's Space key.
async function pastTheTitle(page, space) {
  await started(page);
  await keyButton(page, space).tap();
  await ready(page);
  await keyButton(page, space).tap();
  await ready(page);
}

describe('the page in English', { concurrency: true }, () => {
  for (const [name, device] of [['a phone', PHONE], ['a tablet', TABLET]]) {
    test(`on ${name}, the page of choice has no Italian left`, async () => {
      const { page, context } = await site.open('/', { device, locale: 'en-US' });
      try {
        assert.equal(await page.getAttribute('html', 'lang'), 'en');
        await page.screenshot({ path: join(OUT, `english-choice-${name.replace(' ', '-')}.png`) });
        await OPEN_EVERYTHING.choice(page);
        assert.equal(await page.textContent('#esito'), 'The link is ready.');
        await assertNoItalian(page, `the page of choice on ${name}`);
      } finally {
        await context.close();
      }
    });

    test(`on ${name}, the program is English and has no Italian around it`, async () => {
      const { page, context } = await site.open('/#motograf', { device, locale: 'en-US' });
      try {
        await OPEN_EVERYTHING.program(page);
        await assertShows(page, 'motograf', START, `english-index-${name.replace(' ', '-')}`, { whole: true, lang: 'en' });
        await page.screenshot({ path: join(OUT, `english-program-${name.replace(' ', '-')}.png`) });
        await assertNoItalian(page, `the program on ${name}`);
        await page.getByRole('button', { name: 'Data', exact: true }).tap();
        await page.screenshot({ path: join(OUT, `english-data-${name.replace(' ', '-')}.png`) });
        assert.match(await page.textContent('#dati-tabella'), /^No demonstration yet/);
        await assertNoItalian(page, `the Data dialog on ${name}`);
      } finally {
        await context.close();
      }
    });
  }
});

describe('choosing the language', { concurrency: true }, () => {
  const heading = (page) => page.textContent('h2');
  const IN = { it: 'Le dimostrazioni', en: 'The demonstrations' };

  // The browser's language: English for English of any country, Italian for any other.
  for (const [locale, lang] of [['en-US', 'en'], ['en-GB', 'en'], ['it-IT', 'it'], ['fr-FR', 'it'], ['de-CH', 'it']]) {
    test(`a browser in ${locale} has the page in ${lang}`, async () => {
      const { page, context } = await site.open('/', { locale });
      try {
        assert.equal(await page.getAttribute('html', 'lang'), lang);
        assert.equal(await heading(page), IN[lang]);
      } finally {
        await context.close();
      }
    });
  }

  test('the choice on the page wins over the browser\'s, is remembered, and holds for the program and its own choice', async () => {
    const { page, context } = await site.open('/', { device: PHONE, locale: 'en-US' });
    try {
      const choice = (name) => page.locator('#lingue').getByRole('button', { name, exact: true });
      assert.equal(await choice('English').getAttribute('aria-pressed'), 'true');
      assert.equal(await choice('Italiano').getAttribute('lang'), 'it');
      await choice('Italiano').tap();
      await page.waitForFunction(() => document.documentElement.lang === 'it');
      assert.equal(await heading(page), IN.it);
      await page.reload();
      assert.equal(await heading(page), IN.it, 'remembered');
      assert.equal(await choice('Italiano').getAttribute('aria-pressed'), 'true');

      await page.goto(site.server.origin + '/#motograf');
      await started(page);
      assert.equal(await keyButton(page, 'Invio').count(), 1);
      // In the program's Dati dialog: the program starts again in English.
      await page.getByRole('button', { name: 'Dati', exact: true }).tap();
      await page.locator('#lingue-programma').getByRole('button', { name: 'English' }).tap();
      await page.waitForFunction(() => document.documentElement.lang === 'en' && window.motograf?.status()?.presents > 0);
      assert.equal(await keyButton(page, 'Enter').count(), 1);
      await OPEN_EVERYTHING.program(page);
      await assertShows(page, 'motograf', START, 'chosen-english', { whole: true, lang: 'en' });
      await page.goto(site.server.origin + '/');
      assert.equal(await heading(page), IN.en, 'remembered from the program\'s page');
    } finally {
      await context.close();
    }
  });

  test('a link\'s ?lang= wins for its visit only, for the page and the program', async () => {
    const { page, context } = await site.open('/?lang=it#motograf', { device: PHONE, locale: 'en-US' });
    try {
      assert.equal(await page.getAttribute('html', 'lang'), 'it');
      assert.equal(await keyButton(page, 'Invio').count(), 1);
      await pastTheTitle(page, 'Spazio');
      await assertShows(page, 'motograf', START, 'link-italian', { whole: true });
      // Back to the index, the link's language goes with the visit.
      assert.equal(await page.getAttribute('#indice', 'href'), '/?lang=it');
      await page.goto(site.server.origin + '/');
      assert.equal(await heading(page), IN.en, 'not remembered');
      await page.goto(site.server.origin + '/?lang=en');
      assert.equal(await heading(page), IN.en);
    } finally {
      await context.close();
    }
  });

  test('the link maker\'s links carry the page\'s language: an English demonstration opens in English anywhere', async () => {
    const { page, context } = await site.open('/', { device: PHONE, locale: 'en-US' });
    const keys = START + '4y{Enter}';  // "change the length?" yes: the length's editor
    try {
      await page.getByLabel('Keys', { exact: true }).fill(keys);
      await page.getByRole('button', { name: 'Make the link' }).tap();
      await page.waitForSelector('#pronto', { state: 'visible' });
      const address = await page.inputValue('#indirizzo');
      assert.equal(address, `${site.server.origin}/?lang=en&keys=${encodeURIComponent(keys)}#motograf`);
    } finally {
      await context.close();
    }
    const opened = await site.open(`/?lang=en&keys=${encodeURIComponent(keys)}#motograf`, { device: PHONE, locale: 'it-IT' });
    try {
      await started(opened.page);
      await ready(opened.page);
      assert.equal(await opened.page.getAttribute('html', 'lang'), 'en');
      await assertShows(opened.page, 'motograf', keys, 'english-link', { whole: true, lang: 'en' });
    } finally {
      await opened.context.close();
    }
  });

  test('a single file follows the browser\'s language and a ?lang=', async () => {
    for (const [query, locale, enter] of [['', 'en-US', 'Enter'], ['?lang=it', 'en-US', 'Invio'], ['', 'it-IT', 'Invio']]) {
      const context = await site.browser.newContext({ ...PHONE, locale });
      try {
        const page = await context.newPage();
        await page.goto(pathToFileURL(join(SITE, '..', 'single', 'cinegraf.html')).href + query);
        await started(page);
        assert.equal(await keyButton(page, enter).count(), 1, `${query || 'no query'} in ${locale}`);
      } finally {
        await context.close();
      }
    }
  });

  test('the offline copy keeps the page\'s texts in every language', () => {
    const worker = readFileSync(join(SITE, 'sw.js'), 'utf8');
    assert.match(worker, /'lingue\.js': '[0-9a-f]{64}'/);
    assert.match(readFileSync(join(SITE, 'index.html'), 'utf8'), /<script src="lingue\.js\?v=[0-9a-f]+"><\/script>/);
  });
});

describe('refusals in the page\'s language', { concurrency: true }, () => {
  const cases = [
    { query: `?keys=${encodeURIComponent('{Entr}')}`, locale: 'it-IT', message: 'unknown key name {Entr} at line 1, column 1 of the key script',
      said: "Il programma non è partito: l'indirizzo non è accettato: nome di tasto sconosciuto {Entr} alla riga 1, colonna 1 dei tasti" },
    { query: `?keys=${encodeURIComponent('{Entr}')}`, locale: 'en-US', message: 'unknown key name {Entr} at line 1, column 1 of the key script',
      said: 'The program has not started: its address is not accepted: unknown key name {Entr} at line 1, column 1 of the key script' },
    { query: '?speed=abc', locale: 'en-US', message: 'option --speed needs a number from 0.1 to 10, not "abc"',
      said: 'The program has not started: its address is not accepted: option --speed needs a number from 0.1 to 10, not "abc"' },
    { query: '?lang=xx', locale: 'it-IT', message: 'option --lang needs it or en, not "xx"',
      said: "Il programma non è partito: l'indirizzo non è accettato: la lingua (lang) è una di it / en, non \"xx\"" },
    // The program's words, where the page has none of its own, as they are and marked English.
    { query: `?lang=it&keys=${encodeURIComponent('{F12}')}`, locale: 'en-US', english: true,
      message: "{F12}: the PC's keyboard had no F12 (F12 saves the picture in the window; a script writes it with {shot FILE}) at line 1, column 1 of the key script",
      said: "Il programma non è partito: l'indirizzo non è accettato: {F12}: the PC's keyboard had no F12 (F12 saves the picture in the window; a script writes it with {shot FILE}) at line 1, column 1 of the key script",
      again: '/?lang=it#motograf' },
  ];
  for (const c of cases) {
    test(`${c.query} in ${c.locale}: ${c.said.slice(0, 70)}`, async () => {
      const { page, context } = await site.open(`/${c.query}#motograf`, { device: PHONE, locale: c.locale });
      try {
        await page.waitForFunction(() => !document.getElementById('fine').hidden);
        assert.equal(await page.textContent('#fine-testo'), c.said);
        assert.equal(await page.getAttribute('#fine-testo span', 'lang'), c.english ? 'en' : null);
        await page.waitForTimeout(50);
        const at = site.problems.indexOf(`a console error: ${c.message}`);
        assert.ok(at >= 0, 'told on the error output');
        site.problems.splice(at, 1);
        // Again, without what was refused: the program starts.
        await page.locator('#ricomincia').tap();
        await page.waitForFunction(() => window.motograf?.status()?.presents > 0);
        const url = new URL(page.url());
        assert.equal(url.pathname + url.search + url.hash, c.again ?? '/#motograf');
      } finally {
        await context.close();
      }
    });
  }

  test('the link maker refuses keys in English', async () => {
    const { page, context } = await site.open('/', { device: PHONE, locale: 'en-US' });
    try {
      await page.getByLabel('Keys', { exact: true }).fill('4y{Enter');
      await page.getByRole('button', { name: 'Make the link' }).tap();
      await page.waitForFunction(() => document.getElementById('esito').textContent !== '');
      assert.equal(await page.textContent('#esito'), 'Keys not accepted: unclosed "{" at line 1, column 3 of the key script');
      assert.equal(await page.isHidden('#pronto'), true);
    } finally {
      await context.close();
    }
  });
});
