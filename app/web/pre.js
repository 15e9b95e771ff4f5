// Runs in the page before the game starts.

// The saved folder is the browser's IndexedDB, read in before main() so the
// game's first read sees the last session's values.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('rb-saved-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('saved data: could not read the browser storage (' + err + '); starting from defaults');
    removeRunDependency('rb-saved-data');
  });
});

// Copies the saved folder to the browser's storage after each saved change
// (engine/platform/WebStorage.cpp). One copy runs at a time; changes made
// meanwhile are taken by one more copy when it ends.
var rbSaved = { running: false, again: false, copies: 0, failures: 0 };
Module['rbPersist'] = function () {
  if (rbSaved.running) {
    rbSaved.again = true;
    return;
  }
  rbSaved.running = true;
  FS.syncfs(false, function (err) {
    rbSaved.running = false;
    if (err) {
      rbSaved.failures++;
      console.error('saved data: could not write the browser storage (' + err + ')');
    } else {
      rbSaved.copies++;
    }
    if (rbSaved.again) {
      rbSaved.again = false;
      Module['rbPersist']();
    }
  });
};
// True once every saved change is in the browser's storage.
Module['rbSavedIdle'] = function () { return !rbSaved.running && !rbSaved.again; };
Module['rbSavedCopies'] = function () { return rbSaved.copies; };

// Extra command-line options from the address: page.html?arg=--dev&arg=freeSetLevel=true
if (typeof location !== 'undefined') {
  Module['arguments'] = new URLSearchParams(location.search).getAll('arg');
}

// What the game shows, read-only, for a script driving the page (app/PageState.h):
// Module.rbPageState() and Module.rbPageUi('Canvas/MainUI/StartBtnItem/StartBtn').
Module['rbPageState'] = function () {
  return JSON.parse(ccall('rb_page_state', 'string', [], []));
};
Module['rbPageUi'] = function (path) {
  return JSON.parse(ccall('rb_page_ui', 'string', ['string'], [path]));
};
