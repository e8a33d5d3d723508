// Runs before the game's main on the page's thread: the player's data folder is kept in the
// browser's IndexedDB, read back before main starts, and written back after each save.
//
// One record a file, in the layout of emscripten's IDBFS (so what earlier pages saved loads).
// Each tab copies only the files it wrote or removed itself since its last copy: a second tab
// of the game never removes a slot the first one saved, and tells the others what it changed so
// their save panels show it too.
var granulStore = {
  mount: "/userdata",
  db: null,
  known: {},  // path: what the file was at its last copy ("node:time:size"), as this tab left it
  // The page's thread only: the game's worker threads load this script too.
  channel: typeof document !== "undefined" && typeof BroadcastChannel === "function"
               ? new BroadcastChannel("granul-userdata") : null,
};

// Every file and folder below the data folder: path -> {key, mode, dir}. A save's temporary
// file is left out: only what the game renamed into place is worth keeping.
granulStore.walk = function () {
  var out = {};
  (function visit(dir) {
    FS.readdir(dir).forEach(function (name) {
      if (name === "." || name === "..") return;
      var path = dir + "/" + name, node = FS.lookupPath(path).node, st = FS.stat(path);
      var isDir = FS.isDir(st.mode);
      if (!isDir && (!FS.isFile(st.mode) || /\.tmp[0-9]*$/.test(name))) return;
      out[path] = { key: node.id + ":" + st.mtime.getTime() + ":" + (isDir ? 0 : st.size), mode: st.mode, dir: isDir };
      if (isDir) visit(path);
    });
  })(granulStore.mount);
  return out;
};

granulStore.remember = function () {
  var now = granulStore.walk();
  granulStore.known = {};
  for (var p in now) granulStore.known[p] = now[p].key;
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(granulStore.mount);
  FS.mount(IDBFS, {}, granulStore.mount);
  addRunDependency("granul-userdata");
  FS.syncfs(true, function (err) {
    if (err) console.warn("granul: the saved games could not be read from the browser's storage: " + err);
    granulStore.db = IDBFS.dbs[granulStore.mount] || null;
    granulStore.remember();
    removeRunDependency("granul-userdata");
  });
});

// Copies what this tab changed since its last copy, in one transaction begun at once, so a page
// that closes right after a save has already handed it to the browser.
Module.granulFlushes = 0;
Module.granulFlush = function () {
  var db = granulStore.db;
  if (!db) return;
  var now = granulStore.walk(), known = granulStore.known, put = [], gone = [];
  for (var p in now) if (known[p] !== now[p].key) put.push(p);
  for (var q in known) if (!now[q]) gone.push(q);
  if (!put.length && !gone.length) return;
  var tx;
  try {
    tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
  } catch (e) {
    console.warn("granul: the browser's storage refused the saved files: " + e);
    return;
  }
  var store = tx.objectStore(IDBFS.DB_STORE_NAME);
  // Folders before their files; files before the folders that held them.
  put.sort().forEach(function (path) {
    var e = now[path], entry = { timestamp: FS.stat(path).mtime, mode: e.mode };
    if (!e.dir) entry.contents = FS.readFile(path);
    store.put(entry, path);
    known[path] = e.key;
  });
  gone.sort().reverse().forEach(function (path) {
    store.delete(path);
    delete known[path];
  });
  tx.oncomplete = function () {
    Module.granulFlushes++;
    if (granulStore.channel) granulStore.channel.postMessage({ put: put, gone: gone });
  };
  tx.onabort = function () {
    console.warn("granul: the browser's storage refused the saved files: " + (tx.error || "aborted"));
    // Copied again at the next save.
    put.forEach(function (path) { known[path] = "unsaved"; });
    gone.forEach(function (path) { known[path] = "unsaved"; });
  };
  if (tx.commit) tx.commit();
};

// Another tab's copy: its files replace this tab's (the newest write wins), so this tab's save
// panel shows that tab's slots and never reports one of them empty.
if (granulStore.channel)
  granulStore.channel.onmessage = function (msg) {
    var db = granulStore.db, change = msg.data || {};
    if (!db || !Array.isArray(change.put) || !Array.isArray(change.gone)) return;
    var prefix = granulStore.mount + "/";
    var inside = function (p) { return typeof p === "string" && p.indexOf(prefix) === 0 && p.indexOf("/..") < 0; };
    var store = db.transaction([IDBFS.DB_STORE_NAME], "readonly").objectStore(IDBFS.DB_STORE_NAME);
    change.put.filter(inside).sort().forEach(function (path) {
      store.get(path).onsuccess = function (ev) {
        var entry = ev.target.result;
        if (!entry) return;
        try {
          if (FS.isDir(entry.mode)) FS.mkdirTree(path);
          else FS.writeFile(path, entry.contents);
          FS.utime(path, entry.timestamp, entry.timestamp);
          var now = granulStore.walk()[path];
          if (now) granulStore.known[path] = now.key;
        } catch (e) {
          console.warn("granul: another tab's " + path + " could not be read: " + e);
        }
      };
    });
    change.gone.filter(inside).sort().reverse().forEach(function (path) {
      try {
        var st = FS.stat(path);
        if (FS.isDir(st.mode)) FS.rmdir(path);
        else FS.unlink(path);
      } catch (e) {}
      delete granulStore.known[path];
    });
  };

// A phone may discard a hidden page without another word: whatever is not copied yet goes now.
if (typeof document !== "undefined") {
  addEventListener("pagehide", function () { Module.granulFlush(); });
  addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") Module.granulFlush();
  });
}
