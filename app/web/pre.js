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

// Saved changes are copied to the browser's storage by the game
// (engine/platform/WebStorage.cpp): rbSavedIdle says every one of them is
// there, rbSavedCopies how many copies have been made.
Module['rbSavedIdle'] = function () { return Module['_rb_web_storage_idle']() !== 0; };
Module['rbSavedCopies'] = function () { return Module['_rb_web_storage_copies'](); };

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
