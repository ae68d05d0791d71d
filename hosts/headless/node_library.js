// SPDX-License-Identifier: GPL-3.0-or-later
// The headless host for Node, on the program's thread: which signal its first thread has taken
// (node_launcher.js), read from the memory the two threads share. Run on its own, not started
// by the launcher, it sees none.
mergeInto(LibraryManager.library, {
  $MotografSignal: null,
  motograf_signal__deps: ['$MotografSignal'],
  motograf_signal: function() {
    if (MotografSignal === null) {
      var shared = null;
      try {
        var data = require('worker_threads').workerData;
        if (data && data.signal) shared = new Int32Array(data.signal);
      } catch (e) {
        // not on a thread of the launcher's
      }
      MotografSignal = shared || false;
    }
    return MotografSignal ? Atomics.load(MotografSignal, 0) : 0;
  },
});
