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
  // The colours chosen on the page of choice, remembered: a palette's name as --palette takes it.
  var COLOURS = 'motograf-colori';
  function storedColours() {
    try { return localStorage.getItem(COLOURS) || 'original'; } catch (e) { return 'original'; }
  }

  function $(id) { return document.getElementById(id); }

  // --- The page's language ------------------------------------------------------------------

  // The page is written in Italian; every other language's texts come from its catalogue
  // (po/site/LANG.po, made into lingue.js by the build: docs/translating.md), with the letters its
  // screens take. A link's ?lang= wins for its visit; else the language chosen on the page, which
  // the browser remembers; else the first of the browser's languages that the page has; else
  // Italian. The program is given the same (Module.motografLanguage), unless the link names one.
  var LANGUAGES = window.MOTOGRAF_LINGUE || {};
  var LANGUAGE = 'motograf-lingua';
  function has(o, key) { return Object.prototype.hasOwnProperty.call(o, key); }
  function known(code) { return code === 'it' || has(LANGUAGES, code); }
  // The query's parts, as the program reads them: "name=value" between the "&".
  function queryParts() { return location.search.replace(/^\?/, '').split('&').filter(Boolean); }
  var linkLanguage = (function () {
    var part = queryParts().filter(function (q) { return q.indexOf('lang=') === 0; })[0];
    var code = part ? decodeURIComponent(part.slice(5)) : null;
    return code !== null && known(code) ? code : null;
  })();
  function storedLanguage() {
    var code = null;
    try { code = localStorage.getItem(LANGUAGE); } catch (e) { /* no storage: the browser's */ }
    return code !== null && known(code) ? code : null;
  }
  function browserLanguage() {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    for (var i = 0; i < list.length; ++i) {
      var parts = String(list[i]).split('-'), primary = parts[0].toLowerCase();
      var regional = parts[1] ? primary + '_' + parts[1].toUpperCase() : '';
      if (regional && known(regional)) return regional;
      if (known(primary)) return primary;
    }
    return 'it';
  }
  var lang = linkLanguage || storedLanguage() || browserLanguage();
  var catalogue = lang === 'it' ? null : LANGUAGES[lang];

  // A text of the page in its language, with {1}, {2}... given as the arguments after it.
  function fill(text, args, from) {
    for (var i = from; i < args.length; ++i) text = text.split('{' + (i - from + 1) + '}').join(String(args[i]));
    return text;
  }
  function t(text) {
    var m = catalogue && catalogue.messages;
    return fill(m && has(m, text) ? m[text] : text, arguments, 1);
  }
  // The same, for a text whose context says which of two alike it is.
  function tc(context, text) {
    var m = catalogue && catalogue.messages, key = context + '\u0004' + text;
    return fill(m && has(m, key) ? m[key] : text, arguments, 2);
  }
  function nameOf(code) {
    if (code === lang) return tc('language', 'Italiano');  // each language named in its own words
    var m = code === 'it' ? null : LANGUAGES[code].messages, key = 'language\u0004Italiano';
    return m && has(m, key) ? m[key] : code === 'it' ? 'Italiano' : code;
  }

  // The texts the HTML holds, marked data-t (the element's content) and data-t-attrs (those
  // attributes), as the build gathers them (cmake/site_template.cmake): blanks made one.
  function translatePage() {
    document.documentElement.lang = lang.replace('_', '-');
    if (!catalogue) return;
    var m = catalogue.messages;
    var plain = function (text) { return text.replace(/\s+/g, ' ').trim(); };
    Array.prototype.forEach.call(document.querySelectorAll('[data-t]'), function (e) {
      var text = plain(e.innerHTML);
      if (has(m, text)) e.innerHTML = m[text];
    });
    Array.prototype.forEach.call(document.querySelectorAll('[data-t-attrs]'), function (e) {
      e.getAttribute('data-t-attrs').split(' ').forEach(function (a) {
        var text = e.getAttribute(a) === null ? '' : plain(e.getAttribute(a));
        if (text && has(m, text)) e.setAttribute(a, m[text]);
      });
    });
  }
  translatePage();

  // This page's address with the link's language given way to the one chosen, and nothing else
  // of its query (keys, speed...) changed.
  function addressIn(code) {
    var rest = queryParts().filter(function (q) { return q.indexOf('lang=') !== 0; });
    return location.pathname + (rest.length ? '?' + rest.join('&') : '') + location.hash;
  }
  // What the page carries of its query to the pages it opens: the language of a link.
  var carried = linkLanguage ? '?lang=' + encodeURIComponent(linkLanguage) : '';

  // The visible choice: a button for each language, named in its own words; the choice is
  // remembered, and the page starts again in it.
  function offerLanguages(holder) {
    var codes = ['it'].concat(Object.keys(LANGUAGES));
    if (!holder || codes.length < 2) return;
    codes.forEach(function (code) {
      var b = document.createElement('button');
      b.type = 'button';
      b.lang = code.replace('_', '-');
      b.textContent = nameOf(code);
      b.setAttribute('aria-pressed', code === lang ? 'true' : 'false');
      b.addEventListener('click', function () {
        try { localStorage.setItem(LANGUAGE, code); } catch (e) { /* this visit only */ }
        if (code === lang) return;
        var address = addressIn(code);
        if (address === location.pathname + location.search + location.hash) location.reload();
        else location.href = address;
      });
      holder.appendChild(b);
    });
    holder.hidden = false;
  }

  // The refusals of an address or a link's keys are the program's, in English as its command
  // line words them; the usual ones are said in the page's language, the rest as they are.
  var AT = ' at line (\\d+), column (\\d+) of the key script$';
  var REFUSALS = [
    [new RegExp('^unknown key name (\\{.*\\})' + AT), function (m) {
      return t('nome di tasto sconosciuto {1} alla riga {2}, colonna {3} dei tasti', m[1], m[2], m[3]);
    }],
    [new RegExp('^unclosed "\\{"' + AT), function (m) {
      return t('manca la "}" dopo la "{" alla riga {1}, colonna {2} dei tasti', m[1], m[2]);
    }],
    [new RegExp('^a link types keys and waits, nothing else: (\\{.*\\}) is not taken' + AT), function (m) {
      return t('un collegamento preme tasti e aspetta, nient\'altro: {1} non è accettato (riga {2}, colonna {3} dei tasti)', m[1], m[2], m[3]);
    }],
    [/^option --speed needs a number from 0\.1 to 10, not "(.*)"$/, function (m) {
      return t('la velocità (speed) è un numero da 0.1 a 10, non "{1}"', m[1]);
    }],
    [/^option --palette needs original, projector, contrast or colourblind, not "(.*)"$/, function (m) {
      return t('i colori (palette) sono original, projector, contrast o colourblind, non "{1}"', m[1]);
    }],
    [/^option --lang needs (.*), not "(.*)"$/, function (m) {
      return t('la lingua (lang) è una di {1}, non "{2}"', m[1].split(/, | or /).join(' / '), m[2]);
    }],
    [/^option --(keys|speed|palette|lang) is given twice$/, function (m) {
      return t('l\'indirizzo dà {1} due volte', m[1]);
    }],
    [/^the address of the link asks for "(.*)", which the program does not take: only keys, speed, palette and lang$/, function (m) {
      return t('l\'indirizzo chiede "{1}", che il programma non conosce: solo keys, speed, palette e lang', m[1]);
    }],
  ];
  // A refusal as the page says it: an element's content, the program's words marked as English
  // where the page has none of its own for them.
  function refusal(message) {
    var span = document.createElement('span');
    for (var i = 0; i < REFUSALS.length; ++i) {
      var m = REFUSALS[i][0].exec(message);
      if (m) {
        span.textContent = REFUSALS[i][1](m);
        return span;
      }
    }
    span.lang = 'en';
    span.textContent = message;
    return span;
  }
  function say(element, text, message) {
    element.textContent = text;
    if (message !== undefined) element.appendChild(refusal(message));
  }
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
    offerLanguages($('lingue'));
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

    var colours = $('colori');
    colours.value = storedColours();
    if (!colours.value) colours.value = 'original';  // a name this build does not know
    colours.addEventListener('change', function () {
      try { localStorage.setItem(COLOURS, colours.value); } catch (e) { /* not remembered */ }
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
      var done = function () { $('esito').textContent = t('Collegamento copiato.'); };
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
        say(result, t('Tasti non accettati: '), message);
        return;
      }
      // The link types its keys in the language they were written for (the letters of the
      // questions and of the rod's editors are the language's).
      var address = location.href.split('#')[0].split('?')[0] + '?lang=' + encodeURIComponent(lang) + '&keys=' +
        encodeURIComponent(text) + '#' + program;
      $('indirizzo').value = address;
      $('apri').href = address;
      ready.hidden = false;
      // Many web servers refuse addresses longer than 8 KB; once the site has been visited its
      // offline copy answers, whatever the length.
      result.textContent = t('Il collegamento è pronto.') + (address.length > 8000 ?
        t(' È lungo {1} caratteri: alcuni server non accettano indirizzi così lunghi, se il sito non è già stato aperto una volta su quel dispositivo.', address.length) : '');
    }, function () {
      result.textContent = t('Non è stato possibile controllare i tasti.');
    });
  }

  // --- The program ----------------------------------------------------------------------------

  function runProgram() {
    var title = chosen.toUpperCase();
    document.title = title;
    document.body.classList.add('in-esecuzione');
    if ($('scelta')) $('scelta').hidden = true;  // a single file has no page of choice
    $('schermo').hidden = false;
    offerLanguages($('lingue-programma'));
    var canvas = $('canvas');

    // What the host says of itself (recording, paused, a link's keys, a file saved) comes from
    // the program, with the pictures and recordings it saves, named there (hosts/core).
    function showStatus(line, paused, recordingGif, muted, words, news) {
      document.title = line;
      $('registra-gif').setAttribute('aria-pressed', recordingGif ? 'true' : 'false');
      if (data) data.status(line);
      if (host) host.status(words, news, paused, muted);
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
      location.href = location.pathname + carried;
    }
    $('fine-registrazione').hidden = !recordingKeys;
    $('fine-registrazione').addEventListener('click', finishKeyRecording);

    // `message`, if any, is the program's reason, said as refusal() says it.
    var refused = false;
    function showEnd(text, message) {
      say($('fine-testo'), text, message);
      $('fine').hidden = false;
      if (recordingKeys) {
        $('ricomincia').textContent = t('Fine registrazione');
        $('ricomincia').onclick = finishKeyRecording;
      }
      $('ricomincia').focus();
    }
    // Again, as it was; but a refused address again without what it asked for (its language
    // stays), which would be refused again.
    $('ricomincia').addEventListener('click', function () {
      if (recordingKeys) return;
      if (refused) location.href = location.pathname + carried + location.hash;
      else location.reload();
    });
    $('indice').href = location.pathname + carried;
    $('indice').hidden = !!single;

    var lastError = '';
    var applyScale = setUpScale();

    var Module = {
      canvas: canvas,
      // The program reads the page's address itself: ?speed=X as --speed X, ?keys=... as the
      // keys of a link (hosts/web/link_keys.h).
      arguments: [],
      motografLanguage: lang,
      locateFile: function (file) { return ofThisBuild(file); },
      onRuntimeInitialized: function () {
        applyScale();
        if (recordingKeys) Module._motograf_record_keys();
        // The remembered colours, unless the address names others (?palette=).
        Module.motografPalette(storedColours());
        host.start();
      },
      onMotografEnd: function (code) {
        data.ended();
        // A program that could not start, or stopped on an error, has said why on its error output.
        // It did not start when the address was refused (code 2, before any picture).
        var s = Module.motografStatus;
        if (code === 2 && s && s.presents === 0 && lastError) {
          refused = true;
          showEnd(t('Il programma non è partito: l\'indirizzo non è accettato: '), lastError);
        } else if (code !== 0 && lastError) {
          showEnd(t('Programma terminato (codice {1}): ', code), lastError);
        } else {
          showEnd(t('Programma terminato (codice {1})', code));
        }
      },
      onMotografStatus: showStatus,
      onMotografDownload: download,
      onMotografPresent: function () { data.update(); },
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
      showEnd(t('Il programma si è fermato per un errore: {1}', what));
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
      if (e.isComposing || $('dati').open) return;  // the keys of the data's dialog are its own
      // What edits the text of the device's keyboard arrives as the field's input (below),
      // whatever its keydown said: some keyboards tell the key, most do not.
      if (e.target === field && !e.ctrlKey && !e.altKey && !e.metaKey && (Array.from(e.key).length === 1 || e.key === 'Backspace')) return;
      if (give(e.key, e.code, e, e.repeat)) e.preventDefault();  // else the browser keeps it
    });

    var host = setUpHostButtons(Module, toggleFullScreen);  // first: the toolbar's size places the chart
    var data = setUpData(Module);
    setUpKeys(give, data.layout);
    setUpDeviceKeyboard(give, field);
    setUpZoom(canvas, $('quadro'));

    // For the tests and the curious: what the program is doing, read-only.
    window.motograf = {
      program: chosen,
      zoom: function () { return zoomOf(canvas); },
      status: function () {
        var s = Module.motografStatus;
        return s ? Object.assign({}, s) : null;
      },
      stop: function () { if (Module.motografStop) Module.motografStop(); },
      chart: function () { return data.facts(); },
      chartCosts: function (from) { return data.costs(from); },
      chartPoints: function () { return data.drawn(); },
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
        script.onerror = function () { showEnd(t('Non è stato possibile caricare {1}.', script.src)); };
      }
      document.body.appendChild(script);
      data.loadLibrary();
    }
    requestAnimationFrame(function () { setTimeout(load, 0); });
    setTimeout(load, 100);
  }

  // --- The numbers of the demonstration on view: its chart and the Dati dialog ---------------------

  // The chart is drawn from the table the program keeps of the demonstration on view (the rows of
  // its CSV), read where they lie in the program's memory, at most once a picture shown and only
  // the rows that are new. However long the run, a line has a bounded number of points: its rows
  // in runs of k (k doubling as the run grows), each run drawn through its first and last rows and
  // those of its least and greatest x and y, in their order, so that every extreme of every run
  // stays (where x is time, the least and greatest value of each column of pixels). The last row
  // is drawn as it is but taken into a run only once a newer one has come: the program may still
  // amend it (the step that decided a bounce).
  var RUNS = 1024;                        // runs a line keeps: 2048 to 4096 points where x is time
  var MIN_BESIDE = 240, MIN_BELOW = 140;  // the least room for the chart beside or below the picture
  var KEYS_BESIDE = [274, 400];           // the keys' room beside the picture, less the toolbar's strip
  var KEYS_LEAST = 232;                   // the keys in four rows of 52 pixels, their gaps and padding
  var COLOURS = ['#5ff', '#ff5', '#f5f', '#5f5', '#f55', '#aaf', '#aaa', '#fa5'];
  var MARKS = '#fff';
  var TEXT_ROWS = 5, TEXT_EVERY_MS = 1000;  // the screen readers' table: its rows, how often renewed

  function Run(row, x, y) {
    var p = { row: row, x: x, y: y };
    this.n = 1;
    this.first = this.last = this.loX = this.hiX = this.loY = this.hiY = p;
  }
  Run.prototype.add = function (row, x, y) {
    var p = { row: row, x: x, y: y };
    this.n += 1;
    this.last = p;
    if (x < this.loX.x) this.loX = p;
    if (x > this.hiX.x) this.hiX = p;
    if (y < this.loY.y) this.loY = p;
    if (y > this.hiY.y) this.hiY = p;
  };
  Run.prototype.join = function (b) {
    this.n += b.n;
    this.last = b.last;
    if (b.loX.x < this.loX.x) this.loX = b.loX;
    if (b.hiX.x > this.hiX.x) this.hiX = b.hiX;
    if (b.loY.y < this.loY.y) this.loY = b.loY;
    if (b.hiY.y > this.hiY.y) this.hiY = b.hiY;
    return this;
  };
  // Its points in the order of their rows, each once.
  Run.prototype.emit = function (xs, ys) {
    var ps = [this.first, this.loX, this.hiX, this.loY, this.hiY, this.last];
    ps.sort(function (a, b) { return a.row - b.row; });
    for (var i = 0; i < ps.length; ++i) {
      if (i > 0 && ps[i] === ps[i - 1]) continue;
      xs.push(ps[i].x);
      ys.push(ps[i].y);
    }
  };

  // One line of the chart: column y against column x.
  function Line(x, y) {
    this.x = x;
    this.y = y;
    this.k = 1;       // rows a run
    this.runs = [];   // the runs that are whole
    this.open = null; // the run being filled
    this.xs = [];     // the points drawn: those of the whole runs first
    this.ys = [];
    this.fixed = 0;
  }
  Line.prototype.add = function (row, x, y) {
    if (x !== x || y !== y) return;  // a value the row lacks
    if (!this.open) this.open = new Run(row, x, y);
    else this.open.add(row, x, y);
    if (this.open.n < this.k) return;
    this.runs.push(this.open);
    this.open = null;
    if (this.runs.length < RUNS) {
      this.xs.length = this.ys.length = this.fixed;
      this.runs[this.runs.length - 1].emit(this.xs, this.ys);
      this.fixed = this.xs.length;
      return;
    }
    var joined = [];
    for (var i = 0; i < this.runs.length; i += 2) joined.push(this.runs[i].join(this.runs[i + 1]));
    this.runs = joined;
    this.k *= 2;
    this.xs.length = this.ys.length = 0;
    for (var j = 0; j < joined.length; ++j) joined[j].emit(this.xs, this.ys);
    this.fixed = this.xs.length;
  };
  // The points to draw, with the open run and the last row (x, y), which no run holds yet.
  Line.prototype.points = function (x, y) {
    this.xs.length = this.ys.length = this.fixed;
    if (this.open) this.open.emit(this.xs, this.ys);
    if (x === x && y === y) {
      this.xs.push(x);
      this.ys.push(y);
    }
    return [this.xs, this.ys];
  };

  // The marked points (the rod's bounces): every one, until there are more than RUNS; then one
  // in so many rows, the span doubling as they grow.
  function Marks(x, y, by) {
    this.x = x;
    this.y = y;
    this.by = by;
    this.span = 1;
    this.rows = [];
    this.xs = [];
    this.ys = [];
  }
  Marks.prototype.add = function (row, x, y) {
    var n = this.rows.length;
    if (n > 0 && row - this.rows[n - 1] < this.span) return;
    this.rows.push(row);
    this.xs.push(x);
    this.ys.push(y);
    if (n + 1 <= RUNS) return;
    var keep = function (v, i) { return i % 2 === 0; };
    this.rows = this.rows.filter(keep);
    this.xs = this.xs.filter(keep);
    this.ys = this.ys.filter(keep);
    this.span *= 2;
  };
  Marks.prototype.points = function (marked, x, y) {
    var xs = this.xs.slice(), ys = this.ys.slice();
    if (marked) {
      xs.push(x);
      ys.push(y);
    }
    return [xs, ys];
  };

  // uPlot's line through the points in their order (its own assumes x grows).
  function polyline(u, i, i0, i1) {
    var xs = u.data[i][0], ys = u.data[i][1], path = new Path2D();
    for (var j = i0; j <= i1; ++j) {
      var px = u.valToPos(xs[j], 'x', true), py = u.valToPos(ys[j], 'y', true);
      if (j === i0) path.moveTo(px, py);
      else path.lineTo(px, py);
    }
    return { stroke: path, fill: null, clip: null, band: null, gaps: null, flags: 0 };
  }
  // The range of an axis: uPlot's, but a single value (the first row, a column that stands still)
  // gets a span about it, which uPlot leaves to the series' own scales of mode 1.
  function span(u, min, max) {
    if (!(min <= max)) return [0, 1];
    if (min === max) {
      var d = Math.abs(min) / 10 || 1;
      return [min - d, max + d];
    }
    return window.uPlot.rangeNum(min, max, 0.1, true);
  }

  // The marked points as dots (uPlot's own dots look at rows of x, which these charts have not).
  function dots(u, i, i0, i1) {
    var xs = u.data[i][0], ys = u.data[i][1], path = new Path2D(), r = 3.5 * (window.devicePixelRatio || 1);
    for (var j = i0; j <= i1; ++j) {
      var px = u.valToPos(xs[j], 'x', true), py = u.valToPos(ys[j], 'y', true);
      path.moveTo(px + r, py);
      path.arc(px, py, r, 0, 2 * Math.PI);
    }
    return { stroke: path, fill: path, clip: null, band: null, gaps: null, flags: 0 };
  }

  function setUpData(Module) {
    var screen = $('schermo'), panel = $('pannello'), figure = $('grafico'), holder = $('grafico-disegno');
    var dialog = $('dati'), sideways = matchMedia('(min-aspect-ratio: 6/5)');
    var over = false;        // the program has ended: what is drawn stays
    var library = false;     // uPlot has come
    var table = null;        // the table drawn: its serial, columns, plan, the lines chosen
    var plot = null;
    var costs = [], updates = 0;
    var textAt = -Infinity, textLater = 0;
    var saving = false;

    // --- Where the chart goes: the room the picture leaves, or where the keys go.
    var layout = {
      keys: false,     // the keys are wanted
      chart: 'auto',   // the chart: where there is room, or asked for ('si') or not ('no')
      mode: '',
      onKeysShown: null,
      showKeys: function (on) {
        layout.keys = on;
        if (on && layout.mode === 'pannello') layout.chart = 'auto';  // the keys take their room back
        place();
      },
      keysOnView: function () { return layout.keys && layout.mode !== 'pannello'; },
    };
    function room() {
      var w = screen.clientWidth, h = screen.clientHeight;
      // The toolbar's strip with its padding: one row or column of buttons, or two with a finger.
      var bar = $('barra'), strip = sideways.matches ? bar.offsetWidth : bar.offsetHeight;
      if (sideways.matches) {
        var side = layout.keys ? Math.min(Math.max(KEYS_BESIDE[0] + strip, w - h * 4 / 3), KEYS_BESIDE[1] + strip) : strip;
        return w - side - Math.min(w - side, h * 4 / 3) >= MIN_BESIDE ? 'accanto' : '';
      }
      if (layout.keys) return h - w * 3 / 4 - strip - KEYS_LEAST >= MIN_BELOW ? 'sotto-tasti' : '';
      return h - strip - w * 3 / 4 >= MIN_BELOW ? 'sotto' : '';
    }
    function place() {
      var free = room();
      var mode = layout.chart === 'no' ? '' : free || (layout.chart === 'si' ? 'pannello' : '');
      ['accanto', 'sotto', 'sotto-tasti', 'pannello'].forEach(function (m) { screen.classList.toggle('grafico-' + m, m === mode); });
      screen.classList.toggle('tasti-visibili', layout.keys || mode === 'pannello');
      var parent = mode === 'pannello' ? panel : screen;
      if (figure.parentNode !== parent) parent.insertBefore(figure, mode === 'pannello' ? null : panel);
      figure.hidden = !mode;
      layout.mode = mode;
      $('grafico-mostra').textContent = mode ? t('Nascondi il grafico') : t('Mostra il grafico');
      if (layout.onKeysShown) layout.onKeysShown(layout.keysOnView());
      if (mode && table) draw();
    }
    window.addEventListener('resize', place);
    sideways.addEventListener('change', place);
    $('grafico-mostra').addEventListener('click', function () {
      layout.chart = layout.mode ? 'no' : 'si';
      place();
    });
    if (window.ResizeObserver) {
      new ResizeObserver(function () {
        if (plot && holder.clientWidth > 0 && holder.clientHeight > 0) plot.setSize({ width: holder.clientWidth, height: holder.clientHeight });
      }).observe(holder);
    }

    // --- The table on view and its lines.
    function tableApi() { return Module.motografTable || null; }
    function start(serial, api) {
      var names = api.columns(), plan = api.plan();
      table = {
        serial: serial, names: names, plan: plan, rows: 0, folded: 0, lines: [], marks: null,
        x: plan ? plan.x : 0, ys: plan ? plan.series.map(function (s) { return s.y; }) : [Math.min(1, names.length - 1)],
      };
      offerColumns();
      choose(table.x, table.ys);
    }
    function choose(x, ys) {
      table.x = x;
      table.ys = ys;
      table.lines = ys.map(function (y) { return new Line(x, y); });
      var m = table.plan && table.plan.marked;
      table.marks = m && ys.indexOf(m.y) >= 0 ? new Marks(x, m.y, m.by) : null;
      table.folded = 0;
      table.rows = 0;
      if (plot) {
        plot.destroy();
        plot = null;
      }
      var api = tableApi();
      if (api && !over) take(api, api.count());
      legend();
      draw();
    }
    function take(api, rows) {
      if (rows <= 0) return;
      var columns = table.names.length, from = table.folded;
      var values = api.rows(from, rows), lines = table.lines, marks = table.marks;
      for (var r = from; r < rows - 1; ++r) {
        var at = (r - from) * columns;
        for (var i = 0; i < lines.length; ++i) lines[i].add(r, values[at + lines[i].x], values[at + lines[i].y]);
        if (marks && values[at + marks.by] === 1) marks.add(r, values[at + marks.x], values[at + marks.y]);
      }
      var last = (rows - 1 - from) * columns;
      table.tail = values.slice(last, last + columns);
      table.folded = rows - 1;
      table.rows = rows;
    }
    function data() {
      var t = table.tail, out = [null];
      table.lines.forEach(function (l) { out.push(l.points(t[l.x], t[l.y])); });
      if (table.marks) out.push(table.marks.points(t[table.marks.by] === 1, t[table.marks.x], t[table.marks.y]));
      return out;
    }
    // The y axis runs downward where the plan says so of the lines it chose (screen rows).
    function downward() {
      var plan = table.plan;
      return !!(plan && plan.yDownward && table.ys.every(function (y) { return plan.series.some(function (s) { return s.y === y; }); }));
    }
    function isPlan() {
      var plan = table.plan;
      return !!plan && table.x === plan.x && table.ys.length === plan.series.length &&
        plan.series.every(function (s, i) { return table.ys[i] === s.y; });
    }
    function lineName(i) {
      var plan = table.plan;
      return isPlan() ? plan.series[i].name : table.names[table.ys[i]];
    }
    function legend() {
      var caption = $('grafico-legenda');
      caption.textContent = '';
      var plan = table.plan;
      $('grafico-titolo').textContent = plan && isPlan() ? plan.title : t('{1} rispetto a {2}', table.names[table.ys[0]], table.names[table.x]);
      var item = function (name, colour, dot) {
        var s = document.createElement('span');
        s.className = 'serie';
        var mark = document.createElement('span');
        mark.className = 'segno' + (dot ? ' punti' : '');
        mark.style.background = colour;
        s.appendChild(mark);
        s.appendChild(document.createTextNode(name));
        caption.appendChild(s);
      };
      table.ys.forEach(function (y, i) { item(lineName(i), COLOURS[i % COLOURS.length], false); });
      if (table.marks) item(plan.marked.name, MARKS, true);
    }
    function draw() {
      if (!table || !library || !layout.mode) return;
      $('grafico-vuoto').hidden = table.rows > 0;
      if (table.rows === 0) return;
      var w = holder.clientWidth, h = holder.clientHeight;
      if (w <= 0 || h <= 0) return;
      if (plot) {
        // Drawn at once, not in a microtask of its own: what it costs is the update's.
        plot.batch(function () { plot.setData(data()); });
        return;
      }
      var plan = table.plan, small = h < 200, planned = isPlan();
      var axis = function (label, size) {
        return {
          stroke: '#aaa', font: '12px sans-serif', labelFont: '12px sans-serif', label: small ? null : label, labelSize: 18,
          size: size, gap: 3, space: small ? 20 : 30, grid: { stroke: '#333', width: 1 }, ticks: { stroke: '#555', width: 1, size: 4 },
        };
      };
      var series = [null];
      table.ys.forEach(function (y, i) {
        series.push({ label: lineName(i), stroke: COLOURS[i % COLOURS.length], width: 1.5, paths: polyline, points: { show: false } });
      });
      if (table.marks) {
        series.push({ label: plan.marked.name, stroke: MARKS, fill: MARKS, width: 1, paths: dots, points: { show: false } });
      }
      plot = new window.uPlot({
        mode: 2, width: w, height: h, legend: { show: false }, cursor: { show: false }, select: { show: false },
        scales: { x: { time: false, range: span }, y: { dir: downward() ? -1 : 1, range: span } },
        axes: [axis(planned ? plan.xTitle : table.names[table.x], 24),
               axis(planned ? plan.yTitle : table.ys.map(function (y) { return table.names[y]; }).join(', '), 48)],
        series: series,
      }, data(), holder);
    }

    // Once a picture at most (library.js), and only when the table has new rows.
    function update() {
      var api = tableApi();
      if (over || !api) return;
      var began = performance.now();
      var serial = api.serial();
      if (!table || serial !== table.serial) {
        if (!serial) return;
        if (api.count() === 0) return;  // its columns come with its first row
        if (plot) {
          plot.destroy();
          plot = null;
        }
        start(serial, api);
      } else {
        var rows = api.count();
        if (rows === table.rows) return;
        take(api, rows);
        draw();
      }
      if (began - textAt >= TEXT_EVERY_MS) {
        textAt = began;
        describe(api);
      } else if (!textLater) {
        // The last rows are told too, once a second has passed.
        textLater = setTimeout(function () {
          textLater = 0;
          textAt = performance.now();
          var now = tableApi();
          if (!over && now && table && now.serial() === table.serial) describe(now);
        }, TEXT_EVERY_MS - (began - textAt));
      }
      costs.push(performance.now() - began);
      updates += 1;
    }

    // The screen readers' table: the latest rows of the chart's columns, renewed once a second at
    // most (a live region would speak sixty times a second); the whole table is the CSV.
    function describe(api) {
      var rows = table.rows, columns = [table.x].concat(table.ys);
      var tab = $('grafico-tabella');
      tab.caption.textContent = t('{1}: le ultime righe di {2} (tutte nel CSV, dal pulsante Dati)', $('grafico-titolo').textContent, rows);
      var head = tab.tHead.rows[0];
      head.textContent = '';
      columns.forEach(function (c) {
        var th = document.createElement('th');
        th.scope = 'col';
        th.textContent = table.names[c];
        head.appendChild(th);
      });
      var body = tab.tBodies[0];
      body.textContent = '';
      var from = Math.max(0, rows - TEXT_ROWS), values = api.rows(from, rows), n = table.names.length;
      for (var r = 0; r < rows - from; ++r) {
        var tr = body.insertRow();
        columns.forEach(function (c) { tr.insertCell().textContent = String(values[r * n + c]); });
      }
      describeTable();
    }

    // --- The Dati dialog: the downloads, and the chart's columns.
    function describeTable() {
      $('dati-tabella').textContent = table && table.rows > 0 ?
        t('{1}: {2} righe, {3} colonne.', table.plan ? table.plan.title : table.names.join(', '), table.rows, table.names.length) :
        t('Nessuna dimostrazione ancora: la tabella comincia con la prima.');
    }
    function offerColumns() {
      var select = $('grafico-x'), set = $('grafico-y');
      select.textContent = '';
      while (set.lastChild && set.lastChild.tagName !== 'LEGEND') set.removeChild(set.lastChild);
      table.names.forEach(function (name, i) {
        var option = document.createElement('option');
        option.value = String(i);
        option.textContent = name;
        select.appendChild(option);
        var label = document.createElement('label'), box = document.createElement('input');
        box.type = 'checkbox';
        box.value = String(i);
        label.appendChild(box);
        label.appendChild(document.createTextNode(name));
        set.appendChild(label);
      });
      showChoice();
    }
    function showChoice() {
      $('grafico-x').value = String(table.x);
      Array.prototype.forEach.call($('grafico-y').querySelectorAll('input'), function (box) {
        box.checked = table.ys.indexOf(Number(box.value)) >= 0;
      });
    }
    function chosen() {
      var ys = [];
      Array.prototype.forEach.call($('grafico-y').querySelectorAll('input'), function (box) {
        if (box.checked) ys.push(Number(box.value));
      });
      return ys;
    }
    $('grafico-x').addEventListener('change', function () { if (table) choose(Number(this.value), table.ys); });
    $('grafico-y').addEventListener('change', function () {
      if (!table) return;
      var ys = chosen();
      if (ys.length === 0) {
        showChoice();  // a chart has one line at least
        return;
      }
      choose(table.x, ys);
    });
    $('grafico-predefinito').addEventListener('click', function () {
      if (!table || !table.plan) return;
      choose(table.plan.x, table.plan.series.map(function (s) { return s.y; }));
      showChoice();
    });
    $('mostra-dati').addEventListener('click', function () {
      describeTable();
      $('dati-esito').textContent = '';
      if (!table) $('grafico-y').disabled = $('grafico-x').disabled = $('grafico-predefinito').disabled = true;
      else $('grafico-y').disabled = $('grafico-x').disabled = $('grafico-predefinito').disabled = false;
      dialog.showModal();
    });
    $('dati-chiudi').addEventListener('click', function () { dialog.close(); });
    function save(workbook) {
      if (!Module.motografSaveTable) return;
      $('dati-esito').textContent = '';
      saving = true;
      Module.motografSaveTable(workbook);
      saving = false;
    }
    $('scarica-csv').addEventListener('click', function () { save(false); });
    $('scarica-xlsx').addEventListener('click', function () { save(true); });

    function loadLibrary() {
      var ready = function () {
        library = !!window.uPlot;
        draw();
      };
      if (window.uPlot) return ready();
      var embedded = $('grafico-js');
      var script = document.createElement('script');
      if (embedded) {
        script.text = embedded.textContent;
        document.body.appendChild(script);
        return ready();
      }
      var style = document.createElement('link');
      style.rel = 'stylesheet';
      style.href = ofThisBuild('uplot.css');
      document.head.appendChild(style);
      script.src = ofThisBuild('uplot.js');
      script.onload = ready;
      script.onerror = function () { $('grafico-vuoto').textContent = t('Il grafico non è disponibile: {1} non si carica.', script.src); };
      document.body.appendChild(script);
    }

    return {
      layout: layout,
      update: update,
      loadLibrary: loadLibrary,
      ended: function () { over = true; },
      // What the host says after a save asked for here: where the file went, or why not.
      status: function (line) {
        if (saving) $('dati-esito').textContent = line.replace(/^[A-Z]+ - /, '');
      },
      // For the tests and the figures: what the chart shows, and what its updates cost (ms).
      facts: function () {
        var t = table;
        return {
          mode: layout.mode, keysOnView: layout.keysOnView(), library: library, drawn: !!plot, updates: updates,
          serial: t ? t.serial : 0, rows: t ? t.rows : 0, columns: t ? t.names.slice() : [],
          x: t ? t.names[t.x] : null, ys: t ? t.ys.map(function (y) { return t.names[y]; }) : [],
          points: plot ? plot.data.slice(1).map(function (d) { return d[0].length; }) : [],
          marks: t && t.marks ? t.marks.rows.length : 0, title: $('grafico-titolo').textContent, downward: t ? downward() : false,
          yDirection: plot ? plot.scales.y.dir : 0, runRows: t ? t.lines.map(function (l) { return l.k; }) : [],
        };
      },
      costs: function (from) { return costs.slice(from || 0); },
      // The points drawn, line by line (the marked points last): [xs, ys] each.
      drawn: function () { return plot ? plot.data.slice(1).map(function (d) { return [d[0].slice(), d[1].slice()]; }) : null; },
    };
  }

  // --- The PC's keys on the page ----------------------------------------------------------------

  // What the screens read: the digits, point, minus and exponent of the numbers, the letters of
  // the rod's editors and of the questions, and the keys that end, erase and go on. Each key is
  // named in the page's language and sends what that key sends, unshifted: the PC's letters
  // were capitals on the keys and typed small ones, which the screens take alike.
  // The letters are those the screens take in the program's language, by what they do (the
  // contexts of the program's catalogue, po/LANG.po): the editors' in up to five places, the
  // answers' in two.
  var EDITORS = [['lengthen the rod', 'A'], ['shorten the rod', 'R'], ['strike higher', 'A'], ['strike lower', 'B'],
                 ['increase the angle', 'A'], ['decrease the angle', 'D']];
  var ANSWERS = [['yes', 's'], ['no', 'n']];
  function letterKeys() {
    var letters = catalogue ? catalogue.letters : {}, keys = [], taken = { E: true };  // E: the exponent's
    var add = function (list, places) {
      list.forEach(function (l) {
        var c = (has(letters, l[0]) ? letters[l[0]] : l[1]).toUpperCase();
        if (taken[c] || !places.length) return;
        taken[c] = true;
        keys.push([c, c.toLowerCase(), 'Key' + c, places.shift()]);
      });
    };
    add(EDITORS, ['ka', 'kr', 'kb', 'kd', 'kx']);
    add(ANSWERS, ['ks', 'kn']);
    return keys;
  }
  function keysOfPage() {
    return [
      // label, the keydown's key and code, place
      ['7', '7', 'Digit7', 'k7'], ['8', '8', 'Digit8', 'k8'], ['9', '9', 'Digit9', 'k9'],
      ['4', '4', 'Digit4', 'k4'], ['5', '5', 'Digit5', 'k5'], ['6', '6', 'Digit6', 'k6'],
      ['1', '1', 'Digit1', 'k1'], ['2', '2', 'Digit2', 'k2'], ['3', '3', 'Digit3', 'k3'],
      ['0', '0', 'Digit0', 'k0'], ['.', '.', 'Period', 'pt'], ['-', '-', 'Minus', 'mn'],
      ['E', 'e', 'KeyE', 'ee'],
    ].concat(letterKeys(), [
      ['Backspace', 'Backspace', 'Backspace', 'bs', '←'], ['Esc', 'Escape', 'Escape', 'esc'],
      [t('Invio'), 'Enter', 'Enter', 'ent', '↵'], [t('Spazio'), ' ', 'Space', 'sp'],
    ]);
  }
  // A key held down repeats as the PC's keyboard did by default: after half a second, 10.9 times
  // a second, and only the key pressed last.
  var TYPEMATIC_DELAY_MS = 500, TYPEMATIC_PERIOD_MS = 1000 / 10.9;
  var KEYS_SHOWN = 'motograf-tasti';

  // `layout` places the keys and the chart (setUpData): it is told when the keys are shown or
  // hidden, and asked whether they are on view.
  function setUpKeys(give, layout) {
    var panel = $('tasti'), toggle = $('mostra-tasti');
    var repeatTimer = 0, repeating = null;

    function stopRepeat(button) {
      if (button && button !== repeating) return;
      clearTimeout(repeatTimer);
      repeating = null;
    }
    function send(button, repeat) { give(button.dataset.key, button.dataset.code, null, repeat); }

    var keys = keysOfPage();
    // A fifth letter of the editors takes a place of its own, the wide keys one less.
    panel.classList.toggle('sette-lettere', keys.some(function (k) { return k[3] === 'kx'; }));
    keys.forEach(function (k) {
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

    layout.onKeysShown = function (on) {
      toggle.textContent = on ? t('Nascondi i tasti') : t('Mostra i tasti');
      if (!on) stopRepeat();
    };
    var stored = null;
    try { stored = localStorage.getItem(KEYS_SHOWN); } catch (e) { /* no storage: the default */ }
    // Shown where a finger is the pointer, hidden where there is a mouse (and so a keyboard).
    layout.showKeys(stored ? stored === 'si' : matchMedia('(pointer: coarse)').matches);
    toggle.addEventListener('click', function () {
      var on = !layout.keysOnView();
      layout.showKeys(on);
      try { localStorage.setItem(KEYS_SHOWN, on ? 'si' : 'no'); } catch (e) { /* not remembered */ }
    });
  }

  // The size of the screenshots and recordings the program saves, as --scale gives it: 640 x 480
  // times 1, 2 or 3, remembered. Returns what hands the choice to the program, once it runs and
  // whenever it changes.
  function setUpScale() {
    var SCALE = 'motograf-dimensione';
    var select = $('dimensione');
    var stored = null;
    try { stored = localStorage.getItem(SCALE); } catch (e) { /* no storage: the default */ }
    if (stored === '1' || stored === '2' || stored === '3') select.value = stored;
    function apply() {
      if (window.Module && window.Module._motograf_set_scale) window.Module._motograf_set_scale(Number(select.value));
    }
    select.addEventListener('change', function () {
      apply();
      try { localStorage.setItem(SCALE, select.value); } catch (e) { /* not remembered */ }
    });
    return apply;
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
  // --- What the host does itself: the pause, a step, a picture, full screen, the sound ---------

  // The buttons for the host's own keys, for a screen with no keyboard (Pause, the right arrow in
  // a pause, F12, Alt+Enter), and the sound's, for every screen (Alt+F12): each asks the host, as
  // its key does, and shows what the host says it has become. The sound's choice is remembered.
  // In full screen, where the page's title is not seen, the host's status is shown on the screen.
  var MUTED = 'motograf-muto';

  function setUpHostButtons(Module, toggleFullScreen) {
    var touch = matchMedia('(any-pointer: coarse)').matches;
    var full = $('schermo-intero'), pause = $('pausa'), step = $('passo'), mute = $('muto');
    $('schermo').classList.toggle('tocco', touch);
    Array.prototype.forEach.call(document.querySelectorAll('#barra .tocco'), function (b) { b.hidden = !touch; });
    // Where the browser lets the page have the whole screen (not an iPhone's, for one).
    full.hidden = !touch || !document.fullscreenEnabled;

    function act(name, value) {
      var h = Module.motografHost;
      if (h) h[name](value);
    }
    // Pressed, a button keeps the focus where it was (the device's keyboard stays open).
    [pause, step, $('foto'), full, mute].forEach(function (b) {
      b.addEventListener('pointerdown', function (e) { e.preventDefault(); });
    });
    pause.addEventListener('click', function () { act('pause'); });
    step.addEventListener('click', function () { act('step'); });
    $('foto').addEventListener('click', function () { act('screenshot'); });
    full.addEventListener('click', toggleFullScreen);
    mute.addEventListener('click', function () {
      var on = mute.getAttribute('aria-pressed') !== 'true';
      mute.setAttribute('aria-pressed', on ? 'true' : 'false');
      act('mute', on);
    });

    var stored = null;
    try { stored = localStorage.getItem(MUTED); } catch (e) { /* no storage: the sound on */ }
    mute.setAttribute('aria-pressed', stored === 'si' ? 'true' : 'false');

    var overlay = statusOverlay();
    document.addEventListener('fullscreenchange', function () {
      full.setAttribute('aria-pressed', document.fullscreenElement ? 'true' : 'false');
      overlay.place();
    });
    window.addEventListener('resize', function () { overlay.place(); });

    return {
      // Before the program runs: the sound as it was left.
      start: function () { if (stored === 'si') act('mute', true); },
      status: function (words, news, paused, muted) {
        pause.setAttribute('aria-pressed', paused ? 'true' : 'false');
        step.disabled = !paused;
        mute.setAttribute('aria-pressed', muted ? 'true' : 'false');
        // Whichever way it was silenced or heard again (the button, Alt+F12), it stays so.
        var now = muted ? 'si' : 'no';
        if (now !== stored) {
          stored = now;
          try { localStorage.setItem(MUTED, now); } catch (e) { /* not remembered */ }
        }
        overlay.show(words, news);
      },
    };
  }

  // The status in full screen: what follows the program's name in the title, in the margin that
  // the picture leaves in its room where there is one wide enough, else over the picture's
  // corner for a few seconds after each news (the seconds of a recording counting on, a notice
  // going, are none). Never in a picture or a recording: those are the program's screen, not the
  // page's.
  var STATUS_MARGIN = 120;          // the least margin, in CSS pixels, that holds the status
  var STATUS_OVER_MS = 4000;        // how long it stays over the picture

  function statusOverlay() {
    var box = $('stato'), room = $('quadro'), canvas = $('canvas');
    var text = '', timer = 0, seen = false;
    function place() {
      var shown = !!document.fullscreenElement && text !== '';
      if (!shown) {
        box.hidden = true;
        return;
      }
      // The picture's box as laid out, whatever its zoom.
      var left = canvas.offsetLeft, top = canvas.offsetTop, over = false;
      if (left >= STATUS_MARGIN) {
        set(6, 6, left - 12, room.clientHeight - 12);
      } else if (top >= STATUS_MARGIN / 3) {
        set(left + 6, 4, canvas.offsetWidth - 12, top - 8);
      } else {
        set(left + 6, top + 6, canvas.offsetWidth - 12, canvas.offsetHeight / 3);
        over = true;
      }
      box.classList.toggle('sopra', over);
      box.hidden = over && !seen;
    }
    function set(x, y, w, h) {
      box.style.left = x + 'px';
      box.style.top = y + 'px';
      box.style.maxWidth = w + 'px';
      box.style.maxHeight = h + 'px';
    }
    return {
      place: place,
      // The host's status without the title, and whether it tells something new (the host
      // decides: hosts/core/host_core.h, statusNews): news is seen for a while.
      show: function (words, news) {
        text = words;
        box.textContent = text;
        if (news && text !== '') {
          seen = true;
          clearTimeout(timer);
          timer = setTimeout(function () { seen = false; place(); }, STATUS_OVER_MS);
        }
        place();
      },
    };
  }

  // --- The picture zoomed, inside the page ------------------------------------------------------

  // On a phone the program's 8-pixel letters are some 5 pixels high. The page itself does not
  // zoom (its keys would move under the fingers); the picture does, in its own room: two fingers
  // spread or pinch it, one finger moves it once it is larger, a double tap zooms it in where it
  // was tapped or back to its size.
  var ZOOM_TAP = 3, ZOOM_MOST = 5, DOUBLE_TAP_MS = 350, DOUBLE_TAP_PX = 30;

  function zoomOf(canvas) {
    var z = canvas.motografZoom;
    return z ? { scale: z.scale, x: z.x, y: z.y } : { scale: 1, x: 0, y: 0 };
  }

  function setUpZoom(canvas, room) {
    var z = { scale: 1, x: 0, y: 0 };  // the picture scaled about its top left corner, then moved
    canvas.motografZoom = z;
    var pointers = {}, pinch = null, lastTap = null, moved = false;

    function apply() {
      // The picture covers its own box at least: no edge is pulled inside it.
      var w = canvas.offsetWidth, h = canvas.offsetHeight;
      z.scale = Math.min(Math.max(z.scale, 1), ZOOM_MOST);
      z.x = Math.min(0, Math.max(z.x, w - w * z.scale));
      z.y = Math.min(0, Math.max(z.y, h - h * z.scale));
      canvas.style.transform = z.scale === 1 ? '' : 'translate(' + z.x + 'px, ' + z.y + 'px) scale(' + z.scale + ')';
      room.classList.toggle('ingrandito', z.scale !== 1);
    }
    // The point (px, py) of the canvas's box, in CSS pixels, stays where it is.
    function zoomAt(scale, px, py) {
      var s = Math.min(Math.max(scale, 1), ZOOM_MOST);
      z.x = px - (px - z.x) * s / z.scale;
      z.y = py - (py - z.y) * s / z.scale;
      z.scale = s;
      apply();
    }
    function local(e) {
      var r = canvas.getBoundingClientRect();  // as transformed: its left top is (z.x, z.y) moved
      return { x: e.clientX - r.left + z.x, y: e.clientY - r.top + z.y };
    }
    function two() {
      var ids = Object.keys(pointers);
      return ids.length === 2 ? [pointers[ids[0]], pointers[ids[1]]] : null;
    }

    room.addEventListener('pointerdown', function (e) {
      if (e.pointerType !== 'touch') return;
      pointers[e.pointerId] = local(e);
      try { room.setPointerCapture(e.pointerId); } catch (x) { /* a pointer already gone */ }
      moved = false;
      var p = two();
      if (p) {
        pinch = { d: Math.hypot(p[0].x - p[1].x, p[0].y - p[1].y) || 1, scale: z.scale,
                  x: (p[0].x + p[1].x) / 2, y: (p[0].y + p[1].y) / 2 };
        lastTap = null;
      }
    });
    room.addEventListener('pointermove', function (e) {
      var from = pointers[e.pointerId];
      if (!from) return;
      var to = local(e);
      pointers[e.pointerId] = to;
      var p = two();
      if (p && pinch) {
        var d = Math.hypot(p[0].x - p[1].x, p[0].y - p[1].y) || 1;
        zoomAt(pinch.scale * d / pinch.d, pinch.x, pinch.y);
        moved = true;
      } else if (!p && z.scale > 1) {
        if (Math.abs(to.x - from.x) + Math.abs(to.y - from.y) > 0) moved = true;
        z.x += to.x - from.x;
        z.y += to.y - from.y;
        apply();
      }
    });
    function up(e) {
      if (!pointers[e.pointerId]) return;
      var at = pointers[e.pointerId];
      delete pointers[e.pointerId];
      if (pinch) {
        pinch = null;  // the finger left moves the picture, and is no tap
        moved = true;
        lastTap = null;
        return;
      }
      if (e.type !== 'pointerup' || moved) return;
      var t = performance.now();
      if (lastTap && t - lastTap.t < DOUBLE_TAP_MS && Math.hypot(at.x - lastTap.x, at.y - lastTap.y) < DOUBLE_TAP_PX) {
        lastTap = null;
        if (z.scale > 1) zoomAt(1, 0, 0);
        else zoomAt(ZOOM_TAP, at.x, at.y);
      } else {
        lastTap = { t: t, x: at.x, y: at.y };
      }
    }
    room.addEventListener('pointerup', up);
    room.addEventListener('pointercancel', up);
    // A new shape of the screen gives the picture its own size back.
    window.addEventListener('resize', function () { zoomAt(1, 0, 0); });
  }

  if (programs.indexOf(chosen) < 0) {
    pageOfChoice();
  } else {
    runProgram();
  }
})();
