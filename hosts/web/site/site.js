// The site's one page: the choice of program, then the chosen one full-window. The program to
// run is the page's fragment (#motograf, #cinegraf), so that a reload starts it again.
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

  document.title = chosen.toUpperCase();
  $('scelta').hidden = true;
  $('schermo').hidden = false;
  var canvas = $('canvas');

  function showEnd(text) {
    $('fine-testo').textContent = text;
    $('fine').hidden = false;
    $('ricomincia').focus();
  }
  $('ricomincia').addEventListener('click', function () { location.reload(); });
  $('indice').href = location.pathname;

  var Module = {
    canvas: canvas,
    onMotografEnd: function (code) { showEnd('Programma terminato (codice ' + code + ')'); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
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
    var modifiers = (e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.metaKey ? 4 : 0);
    var action = Module.motografKey(e.key, modifiers);
    if (action === 0) return;  // not the program's: the browser keeps it
    e.preventDefault();
    if (action === 3 && !e.repeat) toggleFullScreen();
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
