// SPDX-License-Identifier: GPL-3.0-or-later
// The site's one page: the choice of program, then the chosen one with the PC's keys beside it.
// The program to run is the page's fragment (#motograf, #cinegraf), so that a reload starts it
// again; the query may give the speed of program time (?speed=0.5), as --speed does on the
// command line, and keys to type (?keys=...), as --keys does for the headless host. In a single
// file (build-web/single) the page runs its one program, named before this script.
'use strict';

(function () {
  var programs = ['motograf', 'cinegraf'];
  // The build this page is (the offline copy's name for it, service_worker.cmake): every file
  // the page asks for later is asked for as that build's, never another's. A single file has none.
  var own = document.currentScript;
  var BUILD = own && own.src ? new URL(own.src).searchParams.get('v') || '' : '';
  function ofThisBuild(file) { return BUILD ? file + '?v=' + BUILD : file; }
  var single = typeof window.MOTOGRAF_SINGLE === 'string' ? window.MOTOGRAF_SINGLE : null;
  var chosen = single || location.hash.slice(1).toLowerCase();
  // Carried from the page of choice to the program and back, within the tab.
  var KEYS_TO_RECORD = 'motograf-registra', KEYS_RECORDED = 'motograf-registrati';

  function $(id) { return document.getElementById(id); }
  function session(name, value) {
    try {
      if (value === undefined) {
        var v = sessionStorage.getItem(name);
        sessionStorage.removeItem(name);
        return v;
      }
      sessionStorage.setItem(name, value);
    } catch (e) {
      // Storage refused (a private window, a file:// page): no keys recorded for a link then.
    }
    return null;
  }

  // The site works offline once it has been visited: the service worker (sw.js, made by the
  // build) keeps every file of this build. A single file needs none, and file:// has none.
  if (!single && 'serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function (e) {
        console.warn('no offline copy: ' + e.message);
      });
    });
  }

  // A choice changes only the fragment; a fresh page load gives the program a fresh machine.
  if (!single) window.addEventListener('hashchange', function () { location.reload(); });

  // --- The page of choice -------------------------------------------------------------------

  function pageOfChoice() {
    $('scelta').hidden = false;
    var first = document.querySelector('.programma');
    if (first) first.focus();

    var prompt = null;
    window.addEventListener('beforeinstallprompt', function (e) {
      e.preventDefault();
      prompt = e;
      $('installa').hidden = false;
    });
    $('installa').addEventListener('click', function () {
      if (!prompt) return;
      prompt.prompt();
      prompt = null;
      $('installa').hidden = true;
    });

    var form = $('collegamento'), field = $('tasti-collegamento');
    function program() { return form.querySelector('input[name=programma]:checked').value; }
    form.addEventListener('submit', function (e) {
      e.preventDefault();
      makeLink(program(), field.value);
    });
    $('registra').addEventListener('click', function () {
      session(KEYS_TO_RECORD, program());
      location.hash = program();
    });
    $('copia').addEventListener('click', function () {
      var address = $('indirizzo');
      address.select();
      var done = function () { $('esito').textContent = 'Collegamento copiato.'; };
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(address.value).then(done, function () { document.execCommand('copy'); done(); });
      } else {
        document.execCommand('copy');
        done();
      }
    });

    // Back from recording keys: made into a link at once.
    var recorded = session(KEYS_RECORDED);
    if (recorded) {
      try {
        recorded = JSON.parse(recorded);
      } catch (e) {
        recorded = null;
      }
    }
    if (recorded && programs.indexOf(recorded.program) >= 0 && typeof recorded.keys === 'string') {
      form.querySelector('input[value=' + recorded.program + ']').checked = true;
      field.value = recorded.keys;
      makeLink(recorded.program, recorded.keys).then(function () {
        form.scrollIntoView();
        $('indirizzo').focus();
      });
    }
  }

  // The parser of key scripts, the one the programs carry, in a small module of its own: loaded
  // the first time a link is made.
  var checker = null;
  function checkKeys(text) {
    if (!checker) {
      checker = new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = ofThisBuild('verifica.js');
        script.onload = function () { window.MotografVerifica().then(resolve, reject); };
        script.onerror = function () { reject(new Error('verifica.js')); };
        document.head.appendChild(script);
      });
    }
    return checker.then(function (m) {
      var size = m.lengthBytesUTF8(text) + 1;
      var at = m._malloc(size);
      m.stringToUTF8(text, at, size);
      var message = m.UTF8ToString(m._motograf_check_keys(at));
      m._free(at);
      return message;
    });
  }

  function makeLink(program, text) {
    var result = $('esito'), ready = $('pronto');
    ready.hidden = true;
    result.textContent = '';
    return checkKeys(text).then(function (message) {
      if (message) {
        result.textContent = 'Tasti non accettati: ' + message;
        return;
      }
      var address = location.href.split('#')[0].split('?')[0] + '?keys=' + encodeURIComponent(text) + '#' + program;
      $('indirizzo').value = address;
      $('apri').href = address;
      ready.hidden = false;
      // Many web servers refuse addresses longer than 8 KB; once the site has been visited its
      // offline copy answers, whatever the length.
      result.textContent = 'Il collegamento è pronto.' + (address.length > 8000 ?
        ' È lungo ' + address.length + ' caratteri: alcuni server non accettano indirizzi così lunghi, ' +
        'se il sito non è già stato aperto una volta su quel dispositivo.' : '');
    }, function () {
      result.textContent = 'Non è stato possibile controllare i tasti.';
    });
  }

  // --- The program ----------------------------------------------------------------------------

  function runProgram() {
    var title = chosen.toUpperCase();
    document.title = title;
    document.body.classList.add('in-esecuzione');
    if ($('scelta')) $('scelta').hidden = true;  // a single file has no page of choice
    $('schermo').hidden = false;
    var canvas = $('canvas');

    // What the host says of itself (recording, paused, a link's keys, a file saved) comes from
    // the program, with the pictures and recordings it saves, named there (hosts/core).
    function showStatus(line, paused, recordingGif) {
      document.title = line;
      $('registra-gif').setAttribute('aria-pressed', recordingGif ? 'true' : 'false');
    }
    function download(bytes, name, type) {
      var url = URL.createObjectURL(new Blob([bytes], { type: type }));
      var a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    }
    $('registra-gif').addEventListener('click', function () { if (Module.motografRecord) Module.motografRecord(); });

    // Keys recorded for a link, when the page of choice asked for them.
    var recordingKeys = session(KEYS_TO_RECORD) === chosen && !single;
    function finishKeyRecording() {
      var keys = Module.motografRecorded ? Module.motografRecorded() : '';
      session(KEYS_RECORDED, JSON.stringify({ program: chosen, keys: keys }));
      location.href = location.pathname;
    }
    $('fine-registrazione').hidden = !recordingKeys;
    $('fine-registrazione').addEventListener('click', finishKeyRecording);

    function showEnd(text) {
      $('fine-testo').textContent = text;
      $('fine').hidden = false;
      if (recordingKeys) {
        $('ricomincia').textContent = 'Fine registrazione';
        $('ricomincia').onclick = finishKeyRecording;
      }
      $('ricomincia').focus();
    }
    $('ricomincia').addEventListener('click', function () { if (!recordingKeys) location.reload(); });
    $('indice').href = location.pathname;
    $('indice').hidden = !!single;

    var lastError = '';

    var Module = {
      canvas: canvas,
      // The program reads the page's address itself: ?speed=X as --speed X, ?keys=... as the
      // keys of a link (hosts/web/link_keys.h).
      arguments: [],
      locateFile: function (file) { return ofThisBuild(file); },
      onRuntimeInitialized: function () { if (recordingKeys) Module._motograf_record_keys(); },
      onMotografEnd: function (code) {
        // A program that could not start, or stopped on an error, has said why on its error output.
        showEnd('Programma terminato (codice ' + code + ')' + (code !== 0 && lastError ? ': ' + lastError : ''));
      },
      onMotografStatus: showStatus,
      onMotografDownload: download,
      print: function (text) { console.log(text); },
      printErr: function (text) { lastError = text; console.error(text); },
      onAbort: function (what) { failure(what); },
    };
    window.Module = Module;
    // Whatever goes wrong in the page is said there, never left as a black picture.
    var failed = false;
    function failure(what) {
      if (failed) return;
      failed = true;
      showEnd('Il programma si è fermato per un errore: ' + what);
    }
    window.addEventListener('error', function (e) { failure(e.message || String(e.error)); });
    window.addEventListener('unhandledrejection', function (e) { failure(e.reason && e.reason.message || String(e.reason)); });

    function toggleFullScreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function () {});
      } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(function () {});
      }
    }

    // Every key, from the keyboard, the keys on the page or the device's keyboard, goes this way:
    // the program's keyboard table says what it is (hosts/web/web_keys.h).
    // Whether the key was the program's or the host's, not the browser's.
    // `held` is the keys held with it, as a keyboard event says them (altKey, ctrlKey, metaKey,
    // shiftKey), or nothing.
    function give(key, code, held, repeat) {
      var outcome = Module.motografOutcome;
      if (!Module.motografKey || !outcome) return false;
      var result = Module.motografKey(key, code, held || {}, repeat);
      if (result === outcome.fullScreen) toggleFullScreen();
      return result !== outcome.ignored;
    }

    var field = $('campo');
    window.addEventListener('keydown', function (e) {
      if (e.isComposing) return;
      // What edits the text of the device's keyboard arrives as the field's input (below),
      // whatever its keydown said: some keyboards tell the key, most do not.
      if (e.target === field && !e.ctrlKey && !e.altKey && !e.metaKey && (Array.from(e.key).length === 1 || e.key === 'Backspace')) return;
      if (give(e.key, e.code, e, e.repeat)) e.preventDefault();  // else the browser keeps it
    });

    setUpKeys(give);
    setUpDeviceKeyboard(give, field);

    // For the tests and the curious: what the program is doing, read-only.
    window.motograf = {
      program: chosen,
      status: function () {
        var s = Module.motografStatus;
        return s ? Object.assign({}, s) : null;
      },
      stop: function () { if (Module.motografStop) Module.motografStop(); },
    };

    // The program comes once the page with its keys has been painted: what is seen first should
    // not wait for the largest files (or, in a tab that is not shown, a moment later).
    var loaded = false;
    function load() {
      if (loaded) return;
      loaded = true;
      var script = document.createElement('script');
      var embedded = $('programma-js');
      if (embedded) {
        script.text = embedded.textContent;
      } else {
        script.src = ofThisBuild(chosen + '.js');
        script.onerror = function () { showEnd('Non è stato possibile caricare ' + script.src + '.'); };
      }
      document.body.appendChild(script);
    }
    requestAnimationFrame(function () { setTimeout(load, 0); });
    setTimeout(load, 100);
  }

  // --- The PC's keys on the page ----------------------------------------------------------------

  // What the screens read: the digits, point, minus and exponent of the numbers, the letters of
  // the rod's editors and of the questions, and the keys that end, erase and go on. Each key is
  // named as on an Italian keyboard and sends what that key sends, unshifted: the PC's letters
  // were capitals on the keys and typed small ones, which the screens take alike.
  var KEYS = [
    // label, the keydown's key and code, place
    ['7', '7', 'Digit7', 'k7'], ['8', '8', 'Digit8', 'k8'], ['9', '9', 'Digit9', 'k9'],
    ['4', '4', 'Digit4', 'k4'], ['5', '5', 'Digit5', 'k5'], ['6', '6', 'Digit6', 'k6'],
    ['1', '1', 'Digit1', 'k1'], ['2', '2', 'Digit2', 'k2'], ['3', '3', 'Digit3', 'k3'],
    ['0', '0', 'Digit0', 'k0'], ['.', '.', 'Period', 'pt'], ['-', '-', 'Minus', 'mn'],
    ['E', 'e', 'KeyE', 'ee'],
    ['A', 'a', 'KeyA', 'ka'], ['R', 'r', 'KeyR', 'kr'], ['B', 'b', 'KeyB', 'kb'], ['D', 'd', 'KeyD', 'kd'],
    ['S', 's', 'KeyS', 'ks'], ['N', 'n', 'KeyN', 'kn'],
    ['Backspace', 'Backspace', 'Backspace', 'bs', '←'], ['Esc', 'Escape', 'Escape', 'esc'],
    ['Invio', 'Enter', 'Enter', 'ent', '↵'], ['Spazio', ' ', 'Space', 'sp'],
  ];
  // A key held down repeats as the PC's keyboard did by default: after half a second, 10.9 times
  // a second, and only the key pressed last.
  var TYPEMATIC_DELAY_MS = 500, TYPEMATIC_PERIOD_MS = 1000 / 10.9;
  var KEYS_SHOWN = 'motograf-tasti';

  function setUpKeys(give) {
    var panel = $('tasti'), screen = $('schermo'), toggle = $('mostra-tasti');
    var repeatTimer = 0, repeating = null;

    function stopRepeat(button) {
      if (button && button !== repeating) return;
      clearTimeout(repeatTimer);
      repeating = null;
    }
    function send(button, repeat) { give(button.dataset.key, button.dataset.code, null, repeat); }

    KEYS.forEach(function (k) {
      var button = document.createElement('button');
      button.type = 'button';
      button.className = k[3] + (k[0].length > 1 ? ' nome' : '');
      button.dataset.key = k[1];
      button.dataset.code = k[2];
      if (k[4]) {
        var arrow = document.createElement('span');
        arrow.className = 'freccia';
        arrow.setAttribute('aria-hidden', 'true');
        arrow.textContent = k[4];
        button.appendChild(arrow);
      }
      button.appendChild(document.createTextNode(k[0]));

      // A finger or the mouse presses the key at once and holds it; a click with no press before
      // it (a screen reader's double tap, a switch) is one keystroke.
      var pressed = false;
      button.addEventListener('pointerdown', function (e) {
        if (e.button !== 0) return;
        e.preventDefault();  // no focus, no selection, no callout; the device's keyboard stays open
        pressed = true;
        try { button.setPointerCapture(e.pointerId); } catch (x) { /* a pointer already gone */ }
        button.classList.add('premuto');
        stopRepeat();
        send(button, false);
        repeating = button;
        repeatTimer = setTimeout(function again() {
          send(button, true);
          repeatTimer = setTimeout(again, TYPEMATIC_PERIOD_MS);
        }, TYPEMATIC_DELAY_MS);
      });
      var release = function () {
        button.classList.remove('premuto');
        stopRepeat(button);
        // The click that follows this press is the press itself.
        setTimeout(function () { pressed = false; }, 400);
      };
      button.addEventListener('pointerup', release);
      button.addEventListener('pointercancel', release);
      button.addEventListener('lostpointercapture', release);
      button.addEventListener('click', function () {
        if (pressed) {
          pressed = false;
          return;
        }
        send(button, false);
      });
      button.addEventListener('contextmenu', function (e) { e.preventDefault(); });
      panel.appendChild(button);
    });

    function show(on) {
      screen.classList.toggle('tasti-visibili', on);
      toggle.textContent = on ? 'Nascondi i tasti' : 'Mostra i tasti';
      if (!on) stopRepeat();
    }
    var stored = null;
    try { stored = localStorage.getItem(KEYS_SHOWN); } catch (e) { /* no storage: the default */ }
    // Shown where a finger is the pointer, hidden where there is a mouse (and so a keyboard).
    show(stored ? stored === 'si' : matchMedia('(pointer: coarse)').matches);
    toggle.addEventListener('click', function () {
      var on = !screen.classList.contains('tasti-visibili');
      show(on);
      try { localStorage.setItem(KEYS_SHOWN, on ? 'si' : 'no'); } catch (e) { /* not remembered */ }
    });
  }

  // The device's own keyboard, for every key the page does not show: a field that takes the
  // focus, whose every edit is sent as the keys that make it (a character typed, Backspace for
  // each one taken away). It always holds one character, so that Backspace has one to take.
  function setUpDeviceKeyboard(give, field) {
    var button = $('tastiera');
    var HELD = '_';
    var last = HELD, composing = false;
    button.hidden = !matchMedia('(any-pointer: coarse)').matches;
    function reset() {
      field.value = HELD;
      last = HELD;
      field.setSelectionRange(HELD.length, HELD.length);
    }
    reset();
    // Pressed, the button must not take the focus from the field it closes.
    button.addEventListener('pointerdown', function (e) { e.preventDefault(); });
    button.addEventListener('click', function () {
      if (document.activeElement === field) {
        field.blur();
      } else {
        field.focus({ preventScroll: true });
        reset();
      }
    });
    field.addEventListener('focus', function () { button.setAttribute('aria-pressed', 'true'); });
    field.addEventListener('blur', function () { button.setAttribute('aria-pressed', 'false'); });
    field.addEventListener('compositionstart', function () { composing = true; });
    field.addEventListener('compositionend', function () { composing = false; reset(); });
    field.addEventListener('input', function () {
      var before = Array.from(last), now = Array.from(field.value), same = 0;
      while (same < before.length && same < now.length && before[same] === now[same]) ++same;
      for (var i = same; i < before.length; ++i) give('Backspace', 'Backspace', null, false);
      for (var j = same; j < now.length; ++j) give(now[j], '', null, false);
      last = field.value;
      if (!composing) reset();
    });
  }
  if (programs.indexOf(chosen) < 0) {
    pageOfChoice();
  } else {
    runProgram();
  }
})();
