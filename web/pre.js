// Runs before the game's main on the page's thread: the player's data folder is kept in the
// browser's IndexedDB, read back before main starts, and written back after each save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/userdata");
  FS.mount(IDBFS, {}, "/userdata");
  addRunDependency("granul-userdata");
  FS.syncfs(true, function (err) {
    if (err) console.warn("granul: the saved games could not be read from the browser's storage: " + err);
    removeRunDependency("granul-userdata");
  });
});

// Writes close together share one copy; one asked for during a copy runs after it.
Module.granulFlushes = 0;
(function () {
  var running = false, again = false;
  Module.granulFlush = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.warn("granul: the browser's storage refused the saved files: " + err);
      else Module.granulFlushes++;
      if (again) {
        again = false;
        Module.granulFlush();
      }
    });
  };
})();
