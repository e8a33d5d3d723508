// Sharing in the browser, for the game's engine/platform/web.cpp: worlds come in from a file
// picker, a file dropped on the page or a "#w=" address, and clips and world files go out through
// the Web Share API (phones that can share files) or as a download. Bundled into granul.js
// (--pre-js), so the page itself needs no change. Runs on the page's thread only.
(function () {
  if (typeof document === "undefined") return;  // the worker threads load this file too
  var MAX_BYTES = 16 << 20;  // the game's own limit for a world file
  var inbox = (Module.granulInbox = Module.granulInbox || []);
  function receive(data, link, tooLarge) {
    if (inbox.length >= 4) inbox.shift();  // the game takes one a frame; older ones give way
    inbox.push({ data: data, link: link, tooLarge: !!tooLarge });
  }

  // A "#w=" address: taken once, then the fragment is dropped, so a reload does not open it again.
  function receiveLink() {
    var hash = location.hash;
    if (hash.indexOf("#w=") !== 0) return;
    receive(new TextEncoder().encode(hash), true);
    history.replaceState(null, "", location.pathname + location.search);
  }
  receiveLink();
  addEventListener("hashchange", receiveLink);

  function receiveFile(file) {
    if (!file) return;
    if (file.size > MAX_BYTES) {
      console.warn("granul: " + file.name + " is too large to be a world (" + file.size + " bytes)");
      receive(new Uint8Array(0), false, true);  // the game says so
      return;
    }
    file.arrayBuffer().then(function (buffer) { receive(new Uint8Array(buffer), false); },
                            function (err) { console.warn("granul: " + file.name + " could not be read: " + err); });
  }
  Module.granulPickFile = function (accept) {
    var input = document.createElement("input");
    input.type = "file";
    input.accept = accept;
    input.onchange = function () { receiveFile(input.files && input.files[0]); };
    input.click();
  };
  addEventListener("dragover", function (e) { e.preventDefault(); });
  addEventListener("drop", function (e) {
    e.preventDefault();
    receiveFile(e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0]);
  });

  function download(file) {
    var url = URL.createObjectURL(file);
    var a = document.createElement("a");
    a.href = url;
    a.download = file.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 30000);
  }
  // bytes: a copy of the game's memory (not shared), so a Blob may hold it.
  Module.granulOfferFile = function (name, mime, bytes) {
    var file = new File([bytes], name, { type: mime });
    Module.granulLastOffered = file;
    var phone = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    if (phone && navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: "Granul" }).catch(function (err) {
        if (err && err.name !== "AbortError") download(file);
      });
      return;
    }
    download(file);
  };
  Module.granulCopyText = function (text) {
    Module.granulLastCopied = text;
    if (!navigator.clipboard || !navigator.clipboard.writeText) return false;
    navigator.clipboard.writeText(text).catch(function (err) { console.warn("granul: the link was not copied: " + err); });
    return true;
  };
})();
