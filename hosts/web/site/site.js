// The site's one page: the choice of program, then the chosen one full-window. The program to
// run is the page's fragment (#motograf, #cinegraf), so that a reload starts it again; the
// query may give the speed of program time (?speed=0.5), as --speed does on the command line.
'use strict';

(function () {
  var programs = ['motograf', 'cinegraf'];
  var chosen = location.hash.slice(1).toLowerCase();

  function $(id) { return document.getElementById(id); }

  // A choice changes only the fragment; a fresh page load gives the program a fresh machine.
  window.addEventListener('hashchange', function () { location.reload(); });

  if (programs.indexOf(chosen) < 0) {
    $('scelta').hidden = false;
    var first = document.querySelector('.programma');
    if (first) first.focus();
    return;
  }

  var title = chosen.toUpperCase();
  document.title = title;
  $('scelta').hidden = true;
  $('schermo').hidden = false;
  var canvas = $('canvas');

  // The title says what the host is doing: paused, or a screenshot just saved.
  var paused = false, notice = '', noticeTimer = 0;
  function showTitle() {
    document.title = title + (paused ? ' - in pausa (un tasto per riprendere)' : '') + (notice ? ' - ' + notice : '');
  }
  function showNotice(text) {
    notice = text;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice = ''; showTitle(); }, 4000);
    showTitle();
  }

  // Print Screen and F12: the picture on view, at its own size, as a download named after the
  // program and the time, never twice the same name from this page.
  var savedNames = {};
  function two(n) { return (n < 10 ? '0' : '') + n; }
  function saveScreenshot() {
    var d = new Date();
    var base = chosen + '-' + d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + '-' +
      two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
    var name = base + '.png';
    for (var n = 2; savedNames[name]; ++n) name = base + '-' + n + '.png';
    savedNames[name] = true;
    canvas.toBlob(function (blob) {
      if (!blob) {
        console.error('cannot save the screenshot ' + name);
        showNotice("impossibile salvare l'immagine " + name);
        return;
      }
      var url = URL.createObjectURL(blob);
      var a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
      showNotice('immagine salvata in ' + name);
    }, 'image/png');
  }

  function showEnd(text) {
    $('fine-testo').textContent = text;
    $('fine').hidden = false;
    $('ricomincia').focus();
  }
  $('ricomincia').addEventListener('click', function () { location.reload(); });
  $('indice').href = location.pathname;

  var args = [];
  new URLSearchParams(location.search).getAll('speed').forEach(function (v) { args.push('--speed', v); });
  var lastError = '';

  var Module = {
    canvas: canvas,
    arguments: args,
    onMotografEnd: function (code) {
      // A program that could not start, or stopped on an error, has said why on its error output.
      showEnd('Programma terminato (codice ' + code + ')' + (code !== 0 && lastError ? ': ' + lastError : ''));
    },
    onMotografPause: function (p) { paused = p; showTitle(); },
    print: function (text) { console.log(text); },
    printErr: function (text) { lastError = text; console.error(text); },
    onAbort: function (what) { showEnd('Il programma si è fermato per un errore: ' + what); },
  };
  window.Module = Module;

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }

  window.addEventListener('keydown', function (e) {
    if (e.isComposing || !Module.motografKey) return;
    var modifiers = (e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.metaKey ? 4 : 0) | (e.shiftKey ? 8 : 0);
    var action = Module.motografKey(e.key, e.code, modifiers);
    if (action === 0) return;  // not the program's: the browser keeps it
    e.preventDefault();
    if (action === 3 && !e.repeat) toggleFullScreen();
    if (action === 5 && !e.repeat) saveScreenshot();
  });

  // For the tests and the curious: what the program is doing, read-only.
  window.motograf = {
    program: chosen,
    status: function () {
      var s = Module.motografStatus;
      return s ? Object.assign({}, s) : null;
    },
    stop: function () { if (Module.motografStop) Module.motografStop(); },
  };

  var script = document.createElement('script');
  script.src = chosen + '.js';
  script.onerror = function () { showEnd('Non è stato possibile caricare ' + script.src + '.'); };
  document.body.appendChild(script);
})();
