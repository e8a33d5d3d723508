// JavaScript the game's wasm needs beyond what its own calls pull in: SDL's audio code calls
// the first two from its own JavaScript, and the page's start-up script mounts IndexedDB.
mergeInto(LibraryManager.library, {
  granul_web_library__deps: ["$autoResumeAudioContext", "$dynCall", "$IDBFS"],
  granul_web_library: function () {}
});
