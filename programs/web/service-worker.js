// Keeps every file of the page, so that it plays without a connection once
// it has been visited. The build writes the list of files and a name for
// this set of them, which changes with any file's bytes: a new build installs
// beside the old one and takes over once no page of the old one is open, so
// a page never mixes the files of two builds.
"use strict";

const cacheName = "orvane-@PAGE_VERSION@";
const pageFiles = [/* @PAGE_FILES@ */];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(pageFiles)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("orvane-") && name !== cacheName)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
