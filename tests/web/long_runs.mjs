// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs of every animation, as key scripts of the headless host: the rod set-ups with the
// most bounces a search of the set-up space found that stay long in flight (each flown by both
// programs, with the trail and the momentum vector), the eight pendulum models, coupled
// rotations and helices, each for more than 60 s of program time. The parity test runs them
// natively and in Node and compares the traces and the pictures (parity.test.mjs). `{shot @}`
// marks the picture each run is judged by, at the end of its animation: the runner names the file.
const fields = (...values) => values.map((v) => `${v}{Enter}`).join('');
const times = (key, n) => key.repeat(n);

// Every run starts at the title: one key cuts its ellipse short, one leaves the credits.
const PAST_THE_TITLE = 'tc{wait 400}';
const FLIGHT_MS = 65000;

// A rod set-up as the set-up screens take it: each editor step is a key; an angle editor keeps
// one step less than the keys pressed (its closing correction).
function rodKeys({ lon, dist, teta, beta, massa, mv, inc, options }) {
  let s = '4';
  s += lon === 100 ? 'n{Enter}' : `s{Enter}${lon > 100 ? times('A', lon - 100) : times('R', 100 - lon)}{Enter}`;
  s += (dist >= 0 ? times('A', dist) : times('B', -dist)) + '{Enter}';
  s += teta === 0 ? 'n{Enter}' : `s{Enter}${times('A', teta + 1)}{Enter}`;
  s += (beta === 0 ? '' : times('A', beta + 1)) + '{Enter}';
  s += 'x' + fields(massa, mv, inc) + options;
  return `${s}{wait 100}k{wait ${FLIGHT_MS}}{shot @}{wait 10}x{wait 600}0`;
}

// options: all frames?, momentum?, trail? (n: each step erases the one before)
const ROD_SETUPS = [
  { name: 'rod-a', lon: 68, dist: -34, teta: 116, beta: 28, massa: 0.5, mv: 5.2, inc: 0.01, options: 'nss' },
  { name: 'rod-b', lon: 140, dist: -46, teta: 13, beta: 87, massa: 49.66, mv: 2, inc: 0.02, options: 'nss' },
  { name: 'rod-c', lon: 82, dist: 16, teta: 14, beta: 148, massa: 49.57, mv: 57.8, inc: 0.01, options: 'sss' },
  { name: 'rod-d', lon: 89, dist: 29, teta: 77, beta: 65, massa: 5, mv: 58.4, inc: 0.01, options: 'nss' },
  { name: 'rod-e', lon: 92, dist: -25, teta: 54, beta: 137, massa: 67.12, mv: 10.6, inc: 0.01, options: 'sss' },
  { name: 'rod-f', lon: 89, dist: -44, teta: 130, beta: 231, massa: 61.26, mv: 36, inc: 0.01, options: 'nss' },
  { name: 'rod-g', lon: 77, dist: 27, teta: 180, beta: 93, massa: 79.79, mv: 27.2, inc: 0.01, options: 'nsn' },
  { name: 'rod-h', lon: 104, dist: -41, teta: 83, beta: 99, massa: 59.82, mv: 13.9, inc: 0.01, options: 'nss' },
];

const ROTATIONS = [
  [0.9, 0, 100, -0.9, 1, 50, 0.9, 2, 50],
  [0.05, 0.5, 80, -0.3, 1.25, 40, 0.7, 0.1, 30],
  [-0.37, 1.9, 100, 0.61, 0.33, 50, -0.83, 1.5, 25],
  [0.013, 0, 60, 0.29, 2, 45, -0.55, 0.7, 50],
];

// Seven turns: 4417 frames, 73.6 s.
const HELICES = [[100, 7, 7], [20, 7, -7], [55, 7, 3], [73, 7, -2]];

export const longRuns = [
  ...ROD_SETUPS.flatMap((r) => ['motograf', 'cinegraf'].map((program) => ({
    name: `${r.name}-${program}`, program, keys: PAST_THE_TITLE + rodKeys(r),
  }))),
  ...[1, 2, 3, 4, 5, 6, 7, 8].map((model) => ({
    name: `pendulum-${model}`, program: 'motograf',
    keys: `${PAST_THE_TITLE}3{wait 600}${model}{wait ${FLIGHT_MS}}{shot @}{wait 10}xn{wait 600}0`,
  })),
  ...ROTATIONS.map((values, i) => ({
    name: `rotations-${i + 1}`, program: 'motograf',
    keys: `${PAST_THE_TITLE}1{wait 600}${fields(...values)}n{wait ${FLIGHT_MS}}x{wait 10}{shot @}{wait 10}n{wait 10}k{wait 600}0`,
  })),
  ...HELICES.map((values, i) => ({
    name: `helix-${i + 1}`, program: 'motograf',
    keys: `${PAST_THE_TITLE}2{wait 600}${fields(...values)}{wait 75000}{shot @}{wait 10}ln{wait 10}k{wait 600}0`,
  })),
];
