// JavaScript the game's wasm needs beyond what its own calls pull in: SDL's audio code calls
// the first two from its own JavaScript, and the page's start-up script mounts IndexedDB.
mergeInto(LibraryManager.library, {
  granul_web_library__deps: ["$autoResumeAudioContext", "$dynCall", "$IDBFS"],
  granul_web_library: function () {},
  // SDL backs the canvas at this many pixels per CSS pixel: the page caps it (web/page.js,
  // Module.granulPixelRatio) so a 3x phone does not draw four times the pixels it needs.
  emscripten_get_device_pixel_ratio__proxy: "sync",
  emscripten_get_device_pixel_ratio__sig: "d",
  emscripten_get_device_pixel_ratio: function () {
    if (typeof Module.granulPixelRatio === "function") return Module.granulPixelRatio();
    return (typeof devicePixelRatio === "number" && devicePixelRatio) || 1.0;
  },
});
