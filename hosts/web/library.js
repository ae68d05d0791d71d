// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the browser host (web_host.cpp): waits that give the browser its thread,
// the canvas, the speaker and the keyboard. Built into each program's .js.
mergeInto(LibraryManager.library, {
  $Motograf__postset:
    "Module['motografKey'] = Motograf.key;" +
    "Module['motografStop'] = Motograf.stop;" +
    "Module['motografStatus'] = Motograf.status;" +
    "Module['motografRecorded'] = Motograf.recorded;" +
    "Module['motografRecord'] = Motograf.record;" +
    "Module['motografPalette'] = Motograf.palette;" +
    "Module['motografSaveTable'] = Motograf.saveTable;" +
    "Module['motografHost'] = Motograf.host;" +
    "Module['motografTable'] = Motograf.table;" +
    "addOnPreMain(function() { Motograf.runningSince = performance.now(); });",
  $Motograf: {
    // What the page and its tests may read; none of it steers the program.
    status: {
      programTime: 0,       // ms of program time at the last wait
      waitingForKey: false, // the program is doing nothing but wait for a key
      upToDate: true,       // the canvas shows the picture as it stands
      keysDelivered: 0,     // keys that went into the keyboard buffer
      keysAtWait: 0,        // keysDelivered when the current wait for a key began
      presents: 0,          // pictures put on the canvas
      waits: 0,             // times the program gave the browser its thread
      busyMs: 0,            // time the program has held the thread since it started
      firstPictureAt: null, // page time of the first picture on the canvas
      ended: null,          // the exit code, once the program has ended
      paused: false,        // the Pause key holds the program
      linkKeys: 0,          // keys of the page's link still to reach the program
      gifRecording: false,  // a recording of what is on view (Shift+F12) runs
      gifs: 0,              // recordings handed to the page
      muted: false,         // the speaker is silenced (the page's button, Alt+F12)
      shots: 0,             // pictures handed to the page
    },
    outcome: null,      // what became of a key, by name: set by the program (web_host.h)
    sleeper: null,      // the program's current wait: {flags, wake}
    runningSince: null, // page time at which the program last got the thread
    frameDue: false,    // a display refresh has come since the last present
    framePending: false,
    presentTold: false, // the page is to hear of the picture just presented
    context: null,
    encoder: null,
    audio: null,        // null: not tried yet; false: none to be had
    hz: 0,

    // Flags of a wait, as web_host.cpp gives them.
    WAKE_AT_FRAME: 1,
    WAKE_ON_KEY: 2,
    WAITING_FOR_KEY: 4,

    sleep: function(timeoutMs, flags, programTimeMs, wakeUp) {
      var status = Motograf.status;
      status.waits++;
      var now = performance.now();
      if (Motograf.runningSince !== null) status.busyMs += now - Motograf.runningSince;
      status.programTime = programTimeMs;
      status.waitingForKey = (flags & Motograf.WAITING_FOR_KEY) !== 0;
      status.upToDate = (flags & Motograf.WAKE_AT_FRAME) === 0;
      if (status.waitingForKey) status.keysAtWait = status.keysDelivered;
      var done = false;
      var timer = 0;
      var wake = function(reason) {
        if (done) return;
        done = true;
        if (timer) clearTimeout(timer);
        Motograf.sleeper = null;
        status.waitingForKey = false;
        Motograf.runningSince = performance.now();
        wakeUp(reason);
      };
      Motograf.sleeper = {flags: flags, wake: wake};
      if ((flags & Motograf.WAKE_AT_FRAME) && !Motograf.framePending) {
        Motograf.framePending = true;
        requestAnimationFrame(Motograf.onFrame);
      }
      // Timers count whole milliseconds and may round down: rounding up wakes the program once,
      // at or just after its deadline, instead of a little early and then again.
      // A timer longer than 2^31 - 1 ms would fire at once: such a wait wakes on time's way and
      // waits again.
      if (timeoutMs >= 0) timer = setTimeout(function() { wake(0); }, Math.min(Math.ceil(timeoutMs), 2147483647));
    },

    onFrame: function() {
      Motograf.framePending = false;
      Motograf.frameDue = true;
      var s = Motograf.sleeper;
      // The program wakes inside this callback, so its present lands on this refresh.
      if (s && (s.flags & Motograf.WAKE_AT_FRAME)) s.wake(1);
    },

    present: function(ptr, width, height) {
      var canvas = Module['canvas'];
      if (!canvas) return;
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      if (!Motograf.context || Motograf.context.canvas !== canvas)
        Motograf.context = canvas.getContext('2d', {alpha: false});
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, ptr, width * height * 4);
      Motograf.context.putImageData(new ImageData(pixels, width, height), 0, 0);
      Motograf.frameDue = false;
      if (Motograf.status.presents++ === 0) Motograf.status.firstPictureAt = performance.now();
      // The page hears of it once the program has given the thread back (its chart reads the
      // table then), at most once a picture.
      var onPresent = Module['onMotografPresent'];
      if (onPresent && !Motograf.presentTold) {
        Motograf.presentTold = true;
        queueMicrotask(function() {
          Motograf.presentTold = false;
          onPresent();
        });
      }
    },

    // The speaker: one square-wave oscillator, switched by its gain. Browsers let sound start
    // only from a gesture, so the context comes with the first key.
    startAudio: function() {
      if (Motograf.audio !== null) return;
      Motograf.audio = false;
      var AudioContextType = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextType) return;
      try {
        var context = new AudioContextType();
        var oscillator = context.createOscillator();
        oscillator.type = 'square';
        var gain = context.createGain();
        gain.gain.value = 0;
        oscillator.connect(gain);
        gain.connect(context.destination);
        oscillator.start();
        Motograf.audio = {context: context, oscillator: oscillator, gain: gain};
        Motograf.applyTone();
      } catch (e) {
        Motograf.audio = false;
      }
    },

    applyTone: function() {
      var a = Motograf.audio;
      if (!a) return;
      var t = a.context.currentTime;
      if (Motograf.hz > 0) {
        a.oscillator.frequency.setValueAtTime(Motograf.hz, t);
        // Square waves are harsh: a tenth of full scale is loud enough.
        a.gain.gain.setValueAtTime(0.1, t);
        // Asked for whatever the state: a suspend still under way would otherwise win.
        a.context.resume().catch(function() {});
      } else {
        a.gain.gain.setValueAtTime(0, t);
        // A silent context still computes its samples: stopped, it costs nothing.
        a.context.suspend().catch(function() {});
      }
    },

    // A keydown: its `key` and `code`, the keys held with it as the event says them (altKey,
    // ctrlKey, metaKey, shiftKey) and whether it repeats.
    key: function(key, code, held, repeat) {
      var outcome = Motograf.outcome;
      if (Motograf.status.ended !== null || typeof key !== 'string' || !outcome) return outcome ? outcome.ignored : 0;
      if (typeof code !== 'string') code = '';
      Motograf.startAudio();
      if (!Motograf.encoder) Motograf.encoder = new TextEncoder();
      var bytes = Motograf.encoder.encode(key);
      var place = Motograf.encoder.encode(code);
      if (bytes.length > 31 || place.length > 31) return outcome.ignored;
      var at = Module['_motograf_key_buffer']();
      HEAPU8.set(bytes, at);
      HEAPU8[at + bytes.length] = 0;
      HEAPU8.set(place, at + bytes.length + 1);
      HEAPU8[at + bytes.length + 1 + place.length] = 0;
      var result = Module['_motograf_key'](held.shiftKey ? 1 : 0, held.ctrlKey ? 1 : 0, held.altKey ? 1 : 0,
                                           held.metaKey ? 1 : 0, repeat ? 1 : 0);
      var s = Motograf.sleeper;
      if (result === outcome.delivered) {
        Motograf.status.keysDelivered++;
        if (s && (s.flags & Motograf.WAKE_ON_KEY)) s.wake(2);
      } else if ((result === outcome.pause || result === outcome.done) && s) {
        // A pause holds the program at once, whatever it was waiting for, and a key ends it;
        // what the host did has changed its status, which the program shows and times.
        s.wake(4);
      }
      return result;
    },

    // The page's REC button.
    record: function() {
      if (Motograf.status.ended !== null) return;
      Module['_motograf_record']();
      if (Motograf.sleeper) Motograf.sleeper.wake(4);
    },

    // The page's setting of the colours, by the name --palette takes; false for one that is
    // none. Before the program starts (the page's remembered choice) or while it runs, when the
    // picture is shown again in them.
    palette: function(name) {
      if (!Motograf.encoder) Motograf.encoder = new TextEncoder();
      var bytes = Motograf.encoder.encode(name);
      if (bytes.length > 31) return false;
      var at = Module['_motograf_key_buffer']();
      HEAPU8.set(bytes, at);
      HEAPU8[at + bytes.length] = 0;
      var ok = Module['_motograf_palette']() !== 0;
      if (ok && Motograf.sleeper) Motograf.sleeper.wake(4);
      return ok;
    },

    // The page's buttons for what the host does itself (web_main.cpp): the pause and a step in
    // it, a picture saved, the sound. Each wakes the program, which holds, steps or shows the
    // status as the host now has it. Before the program runs only the sound can be set, and it
    // is kept for the host.
    host: {
      pause: function() { Motograf.hostAction('_motograf_pause'); },
      step: function() { Motograf.hostAction('_motograf_step'); },
      screenshot: function() { Motograf.hostAction('_motograf_screenshot'); },
      mute: function(muted) {
        Motograf.status.muted = !!muted;
        Module['_motograf_mute'](muted ? 1 : 0);
      },
    },
    hostAction: function(name) {
      if (Motograf.status.ended !== null) return;
      Module[name]();
      if (Motograf.sleeper) Motograf.sleeper.wake(4);
    },

    // The page's Dati control: the table on view saved as CSV or as a workbook, offered as a
    // download; the status says where it went.
    saveTable: function(workbook) {
      if (Motograf.status.ended !== null) return;
      Module['_motograf_save_table'](workbook ? 1 : 0);
      if (Motograf.sleeper) Motograf.sleeper.wake(4);
    },

    // The table on view (web_main.cpp), for the page's chart; read while the program sleeps or
    // has just presented. `rows(from, to)` is a view of those rows' values where they are in
    // memory, row after row, good until the program runs again.
    table: {
      serial: function() { return Module['_motograf_table_serial'](); },
      rows: function(from, to) {
        var columns = Module['_motograf_table_columns']();
        var at = Module['_motograf_table_values']() >> 3;
        return HEAPF64.subarray(at + from * columns, at + to * columns);
      },
      count: function() { return Module['_motograf_table_rows'](); },
      columns: function() {
        var names = [];
        for (var i = 0, n = Module['_motograf_table_columns'](); i < n; ++i) names.push(UTF8ToString(Module['_motograf_table_column'](i)));
        return names;
      },
      plan: function() {
        var text = UTF8ToString(Module['_motograf_table_plan']());
        return text ? JSON.parse(text) : null;
      },
    },

    // The keys recorded in this run, as a key script (also once the program has ended).
    recorded: function() {
      return UTF8ToString(Module['_motograf_recorded']());
    },

    stop: function() {
      if (Motograf.status.ended !== null) return;
      Module['_motograf_stop']();
      var s = Motograf.sleeper;
      if (s) s.wake(3);
    },
  },

  // A page takes no signals.
  motograf_signal: function() {
    return 0;
  },

  motograf_web_now: function() {
    return performance.now();
  },

  motograf_web_wait__deps: ['$Motograf'],
  motograf_web_wait: function(timeoutMs, flags, programTimeMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      Motograf.sleep(timeoutMs, flags, programTimeMs, wakeUp);
    });
  },

  motograf_web_frame_due__deps: ['$Motograf'],
  motograf_web_frame_due: function() {
    return Motograf.frameDue ? 1 : 0;
  },

  motograf_web_present__deps: ['$Motograf'],
  motograf_web_present: function(ptr, width, height) {
    Motograf.present(ptr, width, height);
  },

  motograf_web_tone__deps: ['$Motograf'],
  motograf_web_tone: function(hz) {
    Motograf.hz = hz;
    Motograf.applyTone();
  },

  motograf_web_link_keys__deps: ['$Motograf'],
  motograf_web_link_keys: function(left) {
    Motograf.status.linkKeys = left;
  },

  // The names of what becomes of a key (web_host.h), for this file and the page.
  motograf_web_outcomes__deps: ['$Motograf'],
  motograf_web_outcomes: function(ignored, delivered, dropped, fullScreen, pause, done) {
    Motograf.outcome = {ignored: ignored, delivered: delivered, dropped: dropped, fullScreen: fullScreen,
                        pause: pause, done: done};
    Module['motografOutcome'] = Motograf.outcome;
  },

  // What the host shows of itself (hosts/core/host_core.h), for the page to show; the program
  // is asked again when it says that it will change.
  // What the host shows of itself (hosts/core/host_core.h), for the page to show.
  motograf_web_status__deps: ['$Motograf'],
  motograf_web_status: function(line, words, news, paused, recording, muted) {
    var status = Motograf.status;
    status.paused = paused !== 0;
    status.gifRecording = recording !== 0;
    status.muted = muted !== 0;
    var onStatus = Module['onMotografStatus'];
    if (onStatus) {
      onStatus(UTF8ToString(line), status.paused, status.gifRecording, status.muted, UTF8ToString(words), news !== 0);
    }
  },

  // A picture or a recording saved: the page offers it as a download of that name.
  motograf_web_download__deps: ['$Motograf'],
  motograf_web_download: function(ptr, size, name, type) {
    var kind = UTF8ToString(type);
    if (kind === 'image/gif') Motograf.status.gifs++;
    if (kind === 'image/png') Motograf.status.shots++;
    var onDownload = Module['onMotografDownload'];
    if (onDownload) onDownload(HEAPU8.slice(ptr, ptr + size), UTF8ToString(name), kind);
  },

  // The page's query, which the program reads itself: a link's keys can be long.
  motograf_web_query_length: function() {
    return typeof location === 'undefined' ? 0 : lengthBytesUTF8(location.search);
  },
  motograf_web_query: function(out, size) {
    stringToUTF8(typeof location === 'undefined' ? '' : location.search, out, size);
  },
  // The language the page chose for the program (Module.motografLanguage, "en"), set before the
  // program starts; "" leaves it to ?lang= or Italian.
  motograf_web_language: function(out, size) {
    stringToUTF8(String(Module['motografLanguage'] || ''), out, size);
  },

  motograf_web_ended__deps: ['$Motograf'],
  motograf_web_ended: function(exitCode) {
    var status = Motograf.status;
    status.ended = exitCode;
    status.waitingForKey = false;
    status.upToDate = true;
    var onEnd = Module['onMotografEnd'];
    // After the program's own stack has gone, so that the page may do as it likes.
    if (onEnd) setTimeout(function() { onEnd(exitCode); }, 0);
  },
});
