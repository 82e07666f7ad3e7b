// The canvas page's script: its splash and progress bar, the functions the game calls through the
// page bridge, and the start of the program (quillmark.js). Every call of a page function is also
// written down in window.qmPage.calls (name and arguments), which the browser tests read.
(function () {
  "use strict";

  var page = (window.qmPage = { calls: [], splashHidden: 0, version: "1.0Web" });
  var query = new URLSearchParams(window.location.search);
  if (query.has("version")) page.version = query.get("version");

  function record(name, args) {
    page.calls.push({ name: name, args: Array.prototype.slice.call(args) });
  }
  function byId(id) { return document.getElementById(id); }

  // The build's version; the game uses it in place of its built-in one.
  window.getAppVersion = function () {
    record("getAppVersion", arguments);
    return page.version;
  };

  // The program's own download: bytes loaded of bytes total.
  window.updateLoadingProgress = function (loaded, total) {
    record("updateLoadingProgress", arguments);
    var share = total > 0 ? Math.max(0, Math.min(1, loaded / total)) : 0;
    byId("progress-bar").style.width = (share * 100).toFixed(1) + "%";
  };

  // The game's first screen is ready: the page's splash goes.
  window.hideSplash = function () {
    record("hideSplash", arguments);
    page.splashHidden += 1;
    byId("splash").classList.add("hidden");
  };

  // Texts of the login (already translated by the game, or "theend" when it is over).
  function notifier(id, name) {
    return function (text) {
      record(name, arguments);
      var box = byId(id);
      box.textContent = text === "theend" ? "" : String(text);
    };
  }
  window.showLoadingNotification = notifier("notification", "showLoadingNotification");
  window.showLoadingTip = notifier("tip", "showLoadingTip");

  function fail(text) {
    var box = byId("failure");
    box.textContent = text;
    box.hidden = false;
  }

  // The program reads the page's query (?demo, ?controls-demo) itself. Its text output goes to
  // the console.
  window.Module = {
    canvas: byId("canvas"),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onAbort: function (what) { fail("The game stopped: " + what); },
  };
  if (typeof WebAssembly !== "object") fail("This browser cannot run the game (no WebAssembly).");
  // The demo scenes are not the game: no splash over them.
  if (query.has("demo") || query.has("controls-demo")) byId("splash").classList.add("hidden");
})();
