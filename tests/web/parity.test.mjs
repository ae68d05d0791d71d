// SPDX-License-Identifier: GPL-3.0-or-later
// The program in WebAssembly computes as the native one: every long run of long_runs.mjs, by the
// native headless host and by the same host built for Node, gives the same trace line for line,
// the same exit code and messages, the same picture at the end of its animation and the same
// table byte for byte; and the command line ends the same way in both.
//
//   MOTOGRAF_NATIVE     the native build with motograf and cinegraf (build)
//   MOTOGRAF_NODE_HOST  the headless host for Node (build-web/headless)
//   MOTOGRAF_OUT        where the traces and pictures go (a fresh temporary folder)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { longRuns } from './long_runs.mjs';
import { readPng } from './png.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const NATIVE = resolve(process.env.MOTOGRAF_NATIVE ?? join(repo, 'build'));
const NODE_HOST = resolve(process.env.MOTOGRAF_NODE_HOST ?? join(repo, 'build-web/headless'));
const OUT = process.env.MOTOGRAF_OUT ?? mkdtempSync(join(tmpdir(), 'motograf-parity-'));
mkdirSync(OUT, { recursive: true });

function run(command, args) {
  return new Promise((done, failed) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '', stderr = '';
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    child.on('error', failed);
    child.on('close', (code, signal) => done({ code, signal, stdout, stderr }));
  });
}

// One host's run: its key script (with the picture's file named), trace and picture.
async function hostRun(r, host) {
  const base = join(OUT, `${r.name}.${host}`);
  const keysFile = `${base}.keys`;
  writeFileSync(keysFile, r.keys.replace('{shot @}', `{shot ${base}.png}`));
  const args = ['--headless', '--keys-file', keysFile, '--trace', `${base}.trace`, '--data', `${base}.csv`];
  const result = host === 'native'
    ? await run(join(NATIVE, r.program), args)
    : await run(process.execPath, [join(NODE_HOST, `${r.program}.js`), ...args]);
  return { ...result, trace: `${base}.trace`, shot: `${base}.png`, table: `${base}.csv` };
}

// The runs are independent: as many at once as the machine has processors, up to six.
async function inParallel(items, work, width = Math.max(1, Math.min(6, availableParallelism() - 1))) {
  const results = new Array(items.length);
  let next = 0;
  await Promise.all(Array.from({ length: width }, async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await work(items[i]);
    }
  }));
  return results;
}

function firstDifference(a, b) {
  const la = readFileSync(a, 'latin1').split('\n'), lb = readFileSync(b, 'latin1').split('\n');
  for (let i = 0; i < Math.max(la.length, lb.length); ++i) {
    if (la[i] !== lb[i]) return `line ${i + 1}: native ${JSON.stringify(la[i])}, Node ${JSON.stringify(lb[i])}`;
  }
  return null;
}

test('every long run gives the same trace, picture and table natively and in Node', { timeout: 15 * 60 * 1000 }, async () => {
  for (const program of ['motograf', 'cinegraf']) {
    assert.ok(existsSync(join(NATIVE, program)), `${NATIVE} has no ${program}: build natively first`);
    assert.ok(existsSync(join(NODE_HOST, `${program}.js`)), `${NODE_HOST} has no ${program}.js: build build-web first`);
  }
  const hostRuns = longRuns.flatMap((r) => [{ r, host: 'native' }, { r, host: 'node' }]);
  const results = await inParallel(hostRuns, ({ r, host }) => hostRun(r, host));
  const problems = [];
  for (let i = 0; i < longRuns.length; ++i) {
    const r = longRuns[i], native = results[2 * i], node = results[2 * i + 1];
    if (native.code !== 0) problems.push(`${r.name}: the native run ended with ${native.code} ${native.stderr}`);
    if (node.code !== native.code || node.stderr !== native.stderr || node.stdout !== native.stdout) {
      problems.push(`${r.name}: Node ended with ${node.code} (${node.stderr.trim()}), natively ${native.code} (${native.stderr.trim()})`);
      continue;
    }
    const difference = firstDifference(native.trace, node.trace);
    if (difference) problems.push(`${r.name}: the traces differ at ${difference}`);
    const tableA = readFileSync(native.table), tableB = readFileSync(node.table);
    if (tableA.length < 1000 || !tableA.equals(tableB)) {
      problems.push(`${r.name}: the tables differ (${native.table}, ${node.table}, ${tableA.length} and ${tableB.length} bytes)`);
    }
    const a = readPng(native.shot), b = readPng(node.shot);
    if (a.width !== b.width || a.height !== b.height || !a.rgba.equals(b.rgba)) {
      problems.push(`${r.name}: the pictures differ (${native.shot}, ${node.shot})`);
    }
  }
  assert.deepEqual(problems, [], `of ${longRuns.length} runs (traces and pictures in ${OUT}):\n${problems.join('\n')}`);
});

test('the command line gives the same exit codes and messages natively and in Node', async () => {
  const missing = join(OUT, 'no-such-folder');
  const cases = [
    ['--version'],
    ['--help'],
    ['--bogus'],
    ['--headless', '--keys', 'tc{wait 400}0'],
    ['--headless', '--keys', 't', '--linger', '500'],      // the script used up: 3
    ['--headless', '--keys', '{wait x}'],                    // a bad script: 2
    ['--headless', '--keys-file', join(missing, 'keys')],
    ['--headless', '--keys', '0', '--trace', join(missing, 'trace')],
    ['--headless', '--keys', '0', '--shot', OUT],            // a folder
    ['--headless', '--linger', 'soon'],
    ['--headless', '--scale', '4'],
    ['--headless', '--scale', 'x'],
    ['--as-shown'],
  ];
  const problems = [];
  for (const args of cases) {
    for (const program of ['motograf', 'cinegraf']) {
      const [native, node] = await Promise.all([
        run(join(NATIVE, program), args),
        run(process.execPath, [join(NODE_HOST, `${program}.js`), ...args]),
      ]);
      for (const what of ['code', 'stdout', 'stderr']) {
        if (native[what] !== node[what]) {
          problems.push(`${program} ${args.join(' ')}: ${what} ${JSON.stringify(native[what])} natively, ${JSON.stringify(node[what])} in Node`);
        }
      }
    }
  }
  assert.deepEqual(problems, []);
});

// The pictures' size acts in Node as natively: the rotations' form (640 x 350) shot as shown
// and recorded at each scale, the same pixels and the same frames in both.
test('shots as shown and recordings at every scale are the same natively and in Node', { timeout: 120000 }, async () => {
  const problems = [];
  for (const options of [['--as-shown'], ['--scale', '2'], ['--scale', '3']]) {
    const files = {};
    await Promise.all(['native', 'node'].map(async (host) => {
      const base = join(OUT, `form${options.join('')}.${host}`);
      const args = ['--headless', ...options, '--keys', `tc{wait 400}{record ${base}.gif}1{wait 1000}{endrecord}{Esc}`, '--shot', `${base}.png`];
      const r = host === 'native' ? await run(join(NATIVE, 'motograf'), args)
        : await run(process.execPath, [join(NODE_HOST, 'motograf.js'), ...args]);
      if (r.code !== 3) problems.push(`${host} ${options.join(' ')}: exit code ${r.code}: ${r.stderr}`);
      const info = spawnSync(join(NATIVE, 'tests/gif_info'), [`${base}.gif`, `${base}.ppm`], { encoding: 'utf8' });
      files[host] = { png: readPng(`${base}.png`), gif: info.stdout, ppm: readFileSync(`${base}.ppm`) };
    }));
    const scale = options[0] === '--scale' ? Number(options[1]) : 1;
    const { native, node } = files;
    if (native.png.width !== 640 * scale || native.png.height !== 480 * scale) problems.push(`${options.join(' ')}: ${native.png.width} x ${native.png.height}`);
    if (!native.png.rgba.equals(node.png.rgba)) problems.push(`${options.join(' ')}: the shots differ`);
    if (!native.gif.includes(` size ${640 * scale}x${480 * scale} `) || native.gif !== node.gif)
      problems.push(`${options.join(' ')}: the recordings are ${JSON.stringify(native.gif)} natively, ${JSON.stringify(node.gif)} in Node`);
    if (!native.ppm.equals(node.ppm)) problems.push(`${options.join(' ')}: the recordings' last frames differ`);
  }
  assert.deepEqual(problems, []);
});

// A signal in the middle of a long recording ends the run in Node as natively: 128 + the signal,
// the recording a GIF that reads to its end, nothing left beside it.
test('SIGINT, SIGTERM and SIGHUP end a run in Node as its end does', { timeout: 120000 }, async () => {
  const rotations = 'tc{wait 400}1{wait 1000}0.05{Enter}0{Enter}90{Enter}0.11{Enter}0.5{Enter}45{Enter}-0.17{Enter}1{Enter}30{Enter}n';
  for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]]) {
    const dir = mkdtempSync(join(OUT, `signal-${signal}-`));
    const gif = join(dir, 'long.gif');
    const child = spawn(process.execPath, [join(NODE_HOST, 'motograf.js'), '--headless', '--trace', join(dir, 'trace.txt'),
      '--keys', `${rotations}{record ${gif}}{wait 3600000}x`], { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (d) => { stderr += d; });
    // Once the recording has begun: its temporary file is there.
    const began = Date.now();
    while (!readdirSync(dir).some((f) => f.startsWith('.long.gif-')) && Date.now() - began < 30000) {
      await new Promise((r) => setTimeout(r, 20));
    }
    await new Promise((r) => setTimeout(r, 300));
    child.kill(signal);
    const [code] = await new Promise((done) => child.on('close', (...a) => done(a)));
    assert.equal(code, 128 + number, `${signal}: ${stderr}`);
    const info = spawnSync(join(NATIVE, 'tests/gif_info'), ['--whole', gif], { encoding: 'utf8' });
    assert.equal(info.status, 0, `${signal}: ${info.stderr}`);
    assert.deepEqual(readdirSync(dir).sort(), ['long.gif', 'trace.txt'], signal);
    assert.ok(readFileSync(join(dir, 'trace.txt'), 'utf8').endsWith('\n'), `${signal}: the trace is cut`);
  }
});
