// The page's service worker, written by hand: it is one small job, adding the cross-origin
// isolation headers the game's threads need to every response of the page's own origin (so the
// game runs from a static host that cannot set headers), and keeping this build's files in a cache
// named after the build's hash (so a second visit starts without the network). A new build
// installs beside the old one and takes over only when no page of the old build is open: a page
// never mixes the files of two builds. scripts/build-web writes the build in.
var BUILD = /*@build@*/null;
var CACHE = "granul-" + BUILD.hash;

self.addEventListener("install", function (event) {
  // Past the HTTP cache, which may still hold the previous build's page under the same name (a
  // hashed file only revalidates: a 304 costs no bytes).
  var requests = BUILD.precache.map(function (url) { return new Request(url, { cache: "no-cache" }); });
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(requests); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(
    caches.keys().then(function (names) {
      return Promise.all(names.filter(function (n) { return n.indexOf("granul-") === 0 && n !== CACHE; })
                              .map(function (n) { return caches.delete(n); }));
    }).then(function () { return self.clients.claim(); }));
});

function isolated(response) {
  if (!response || response.status === 0 || response.type === "opaque") return response;
  var headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers: headers });
}

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The game's page under any query (?seed=7) is the cached page; other pages (probe.html) are
  // their own.
  var path = new URL(request.url).pathname, root = new URL("./", self.location).pathname;
  var page = request.mode === "navigate" && (path === root || path === root + "index.html");
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(page ? "./" : request, { ignoreSearch: page }).then(function (hit) {
        return hit || fetch(request);
      });
    }).then(isolated));
});
