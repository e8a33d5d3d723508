// The game's page: makes sure the game may run its threads (cross-origin isolation, through the
// service worker where the server does not send the headers), downloads the wasm and the data
// side by side behind one progress bar (the wasm compiled as it streams in), then starts the game.
// Also the page's side of the game's text fields (the phone's keyboard) and of full screen.
(function () {
  "use strict";
  var query = new URLSearchParams(location.search);
  var loader = document.getElementById("loader");
  var bar = document.querySelector("#progress > div");
  document.documentElement.lang = granulLanguage(navigator.languages || [navigator.language]);
  document.getElementById("loader-title").textContent = granulText("loading");
  document.getElementById("canvas").setAttribute("aria-label", granulText("canvas"));

  // A lasting explanation in place of the loader: the game does not start.
  function showMessage(title, text) {
    loader.classList.add("message");
    loader.style.display = "flex";
    document.getElementById("loader-title").textContent = title;
    document.getElementById("loader-text").textContent = text;
  }
  window.granulShowMessage = showMessage;

  // ---- cross-origin isolation and the service worker ----
  var worker = "serviceWorker" in navigator && window.isSecureContext;
  if (!window.crossOriginIsolated) {
    if (!window.isSecureContext) {
      showMessage(granulText("isolationTitle"), granulText("isolationInsecure"));
      return;
    }
    // A page the worker does not control yet came without its headers: once it does, load the
    // page again through it (once: a second failure is explained instead).
    var tried = sessionStorage.getItem("granul-isolation-reload");
    if (!worker || tried) {
      sessionStorage.removeItem("granul-isolation-reload");
      showMessage(granulText("isolationTitle"), granulText("isolationNoWorker"));
      return;
    }
    var noWorker = function () { showMessage(granulText("isolationTitle"), granulText("isolationNoWorker")); };
    navigator.serviceWorker.register("sw.js").then(function (reg) {
      // The worker installs (fetching the build's files once, for offline play too), then
      // the page loads again through it. One that never comes, or fails to install, is explained.
      var w = reg && (reg.installing || reg.waiting || reg.active);
      if (!w) return noWorker();
      var go = function () {
        sessionStorage.setItem("granul-isolation-reload", "1");
        location.reload();
      };
      if (w.state === "activated") return go();
      w.addEventListener("statechange", function () {
        if (w.state === "activated") go();
        else if (w.state === "redundant") noWorker();
      });
    }).catch(noWorker);
    return;
  }
  sessionStorage.removeItem("granul-isolation-reload");
  // Served with the headers already, or through the worker: it keeps the files for offline play,
  // and is asked each visit whether a new build is out (which installs beside this one).
  if (worker)
    navigator.serviceWorker.register("sw.js").then(function (reg) { return reg && reg.update(); })
      .catch(function (e) { console.warn("granul: no offline copy: " + e); });

  if (!granulBuild) {
    showMessage(granulText("isolationTitle"), "granulBuild is missing: build the page with scripts/build-web.");
    return;
  }

  // ---- downloads ----
  var got = { wasm: 0, data: 0 };
  var total = granulBuild.bytes.wasm + granulBuild.bytes.data;
  var bar_box = document.getElementById("progress");
  function progress() {
    var pct = Math.min(100, Math.floor((100 * (got.wasm + got.data)) / total));
    bar.style.width = pct + "%";
    bar_box.setAttribute("aria-valuenow", pct);
  }
  // The body of a response, counted into got[part] as it arrives.
  function counted(response, part) {
    if (!response.ok) throw new Error(response.url + ": " + response.status);
    if (!response.body || !response.body.getReader) return response;
    var reader = response.body.getReader();
    var stream = new ReadableStream({
      pull: function (ctl) {
        return reader.read().then(function (r) {
          if (r.done) return ctl.close();
          got[part] += r.value.length;
          progress();
          ctl.enqueue(r.value);
        });
      },
    });
    return new Response(stream, { headers: response.headers });
  }
  var files = granulBuild.files;
  // Low priority: the page's own few small files (its icon, the game's script) come first.
  var wasmModule = fetch(files.wasm, { credentials: "same-origin", priority: "low" }).then(function (r) {
    var body = counted(r, "wasm");
    if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(body);
    return body.arrayBuffer().then(function (b) { return WebAssembly.compile(b); });
  });
  var data = fetch(files.data, { credentials: "same-origin", priority: "low" }).then(function (r) { return counted(r, "data").arrayBuffer(); });
  var failed = function (e) { showMessage(granulText("stopped").replace(/[: ]+$/, ""), String(e && e.message || e)); };
  wasmModule.catch(failed);

  // ---- the game ----
  // Only the options a player may want from a link reach the game: ?seed=N&threads=N, and
  // ?demo for the painted demonstration scene.
  var args = [];
  ["seed", "threads"].forEach(function (name) {
    var v = query.get(name);
    if (v !== null && /^[0-9]{1,20}$/.test(v)) args.push("--" + name, v);
  });
  if (query.has("demo")) args.push("--demo");

  // The canvas is backed at no more than MAX_SHORT_SIDE device pixels on its short side, scaled
  // up by the browser: the game's design is 1080 on that side, and pixels beyond it show nothing
  // more of the pixel art or the text while a 3x screen pays for every one of them. ?fullres turns
  // the cap off, ?backing=N sets another (for measuring).
  var MAX_SHORT_SIDE = /^[0-9]{3,4}$/.test(query.get("backing") || "") ? Number(query.get("backing")) : 1080;
  var canvas = document.getElementById("canvas");

  window.Module = {
    canvas: canvas,
    arguments: args,
    granulFrames: 0,
    locateFile: function (path) {
      var m = /^granul\.(js|wasm|data|worker\.js)$/.exec(path);
      return m ? files[m[1]] : path;
    },
    instantiateWasm: function (imports, done) {
      wasmModule.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { done(instance, module); });
      }).catch(failed);
      return {};
    },
    // Handed over once: the game's file system holds it from then on.
    getPreloadedPackage: function () {
      var d = Module.granulData;
      Module.granulData = null;
      return d;
    },
    granulPixelRatio: function () {
      var dpr = window.devicePixelRatio || 1;
      if (query.has("fullres")) return dpr;
      var shortSide = Math.min(canvas.clientWidth || innerWidth, canvas.clientHeight || innerHeight);
      return Math.max(1, Math.min(dpr, MAX_SHORT_SIDE / Math.max(1, shortSide)));
    },
    setStatus: function () {},
    onRuntimeInitialized: function () { loader.style.display = "none"; },
    onAbort: function (what) { showMessage(granulText("stopped").replace(/[: ]+$/, ""), String(what)); },
  };

  // The game's script runs the file packager at once, which takes the data from getPreloadedPackage:
  // it is added once the data is here (the wasm goes on streaming meanwhile).
  data.then(function (buffer) {
    Module.granulData = buffer;
    document.getElementById("loader-title").textContent = granulText("starting");
    var script = document.createElement("script");
    script.src = files.js;
    script.onerror = function () { failed(files.js); };
    document.body.appendChild(script);
  }, failed);
  var preload = document.createElement("link");
  preload.rel = "preload";
  preload.as = "script";
  preload.href = files.js;
  document.head.appendChild(preload);

  // ?fps: frames a second and the game's mean work per frame, for trying it on a phone.
  if (query.has("fps")) {
    var fpsBox = document.getElementById("fps"), lastFrames = 0, lastTime = performance.now();
    fpsBox.style.display = "block";
    setInterval(function () {
      var now = performance.now(), frames = Module.granulFrames || 0;
      fpsBox.textContent = ((frames - lastFrames) * 1000 / (now - lastTime)).toFixed(1) + " fps, " +
                           (Module.granulFrameMs || 0).toFixed(2) + " ms a frame, " + canvas.width + "x" + canvas.height;
      lastFrames = frames;
      lastTime = now;
    }, 1000);
  }

  // ---- the game's text fields: the phone's keyboard types into a hidden field ----
  // The game says when a field of its own takes or loses the focus (Module.granulTextInput); the
  // hidden field then takes the focus too, so the phone shows its keyboard, and what is typed there
  // goes to the game as text, backspaces and Enter. Its keys never reach the game's own keyboard
  // handling, which would type them a second time.
  var keyboard = document.getElementById("keyboard");
  var typed = "";  // what the game's field holds, as far as this page knows
  Module.granulTextWanted = false;
  Module.granulTextInput = function (on, text) {
    Module.granulTextWanted = on;
    if (on) {
      typed = text || "";
      keyboard.value = typed;
      // A phone opens its keyboard for a focus the player's own touch allows: without it, the
      // focus waits for the end of that touch (below).
      var ua = navigator.userActivation;
      if (ua && !ua.isActive) return;
      keyboard.focus({ preventScroll: true });
      keyboard.setSelectionRange(typed.length, typed.length);
    } else if (document.activeElement === keyboard) {
      keyboard.blur();
    }
  };
  function send(text, key) {
    if (Module.calledRun) Module.ccall("granul_web_typed", null, ["string", "number"], [text, key]);
  }
  // Any change the keyboard made (typing, a correction, a word chosen) as backspaces back to
  // where old and new part, then the new text from there.
  keyboard.addEventListener("input", function () {
    var now = keyboard.value, same = 0;
    var a = Array.from(typed), b = Array.from(now);
    while (same < a.length && same < b.length && a[same] === b[same]) same++;
    for (var i = same; i < a.length; i++) send("", 8);
    if (same < b.length) send(b.slice(same).join(""), 0);
    typed = now;
  });
  keyboard.addEventListener("keydown", function (e) {
    e.stopPropagation();
    if (e.key === "Enter" && !e.isComposing) {
      // Submitted: the phone puts its keyboard away (a tap on the field brings it back).
      e.preventDefault();
      send("", 13);
      keyboard.blur();
    } else if (e.key === "Escape") {
      send("", 27);
    }
  });
  ["keyup", "keypress"].forEach(function (type) {
    keyboard.addEventListener(type, function (e) { e.stopPropagation(); });
  });
  // A field the player taps while the keyboard is hidden (or that got the focus between two
  // touches) shows it again: browsers open a keyboard only from the player's own touch.
  ["touchend", "mouseup"].forEach(function (type) {
    canvas.addEventListener(type, function () {
      if (Module.granulTextWanted && document.activeElement !== keyboard) Module.granulTextInput(true, typed);
    });
  });

  // ---- a phone's back gesture or button, while the game has something it should close ----
  // The game says so (Module.granulCatchBack); the page then holds one history entry of its own
  // above the game's, so back pops that entry instead of leaving the page, and the game gets an
  // Escape. While the game still wants them the entry is pushed again; once it does not, the page
  // steps back over the entry itself (that popstate is its own, not the player's).
  var backWanted = false, backHeld = false, backLeaving = false;
  function holdBack() {
    if (backHeld) return;
    history.pushState({ granulBack: true }, "");
    backHeld = true;
  }
  function releaseBack() {
    if (!backHeld || backLeaving) return;
    backLeaving = true;
    history.back();
  }
  Module.granulBackWanted = false;
  Module.granulCatchBack = function (on) {
    backWanted = Module.granulBackWanted = on;
    if (on) holdBack();
    else releaseBack();
  };
  window.addEventListener("popstate", function () {
    if (backLeaving) {
      backLeaving = false;
      backHeld = false;
      if (backWanted) holdBack();  // wanted again meanwhile
      return;
    }
    if (!backHeld) return;  // not the page's entry: a back the player meant for the page
    backHeld = false;
    send("", 27);
    if (backWanted) holdBack();
  });
  // A reload while the entry was held lands on it: it is let go, so back is not lost once.
  if (history.state && history.state.granulBack) {
    backHeld = true;
    releaseBack();
  }

  // ---- full screen, where the screen's orientation may then be locked ----
  Module.granulFullscreen = function () {
    var el = document.documentElement;
    if (document.fullscreenElement) return document.exitFullscreen().catch(function () {});
    var ask = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!ask) return;
    var p = ask.call(el, { navigationUI: "hide" });
    if (p && p.catch) p.catch(function (e) { console.warn("granul: no full screen: " + e); });
  };
  document.addEventListener("fullscreenchange", function () {
    if (document.fullscreenElement && Module.granulLock) Module.granulLock();
  });
})();
