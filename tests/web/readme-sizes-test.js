// The README's table of the page's files holds the sizes of the build: each
// file named there has the bytes its row says, an unpacked size in its row
// is that of the file the build packed, and the songs' row gives the
// smallest, the largest and all of them together. The packed runtime may
// differ by a few bytes (slack below).
//   node tests/web/readme-sizes-test.js README WEB_BUILD_DIR
// Exits 77 (skipped) without the browser build's page.
"use strict";

const fs = require("fs");
const path = require("path");

const [readme, webBuild] = process.argv.slice(2);
const page = path.join(webBuild, "page");
if (!fs.existsSync(path.join(page, "service-worker.js"))) {
  console.log(`SKIP: no browser page in ${page} (scripts/build-web makes it)`);
  process.exit(77);
}

const size = (file) => fs.statSync(file).size;
// "1 418 604" and "6 309, 8 597" as the README writes them.
const numbers = (text) => (text.match(/\d{1,3}(?: \d{3})*/g) || []).map((figure) => Number(figure.replace(/ /g, "")));

const text = fs.readFileSync(readme, "utf8");
const table = text.slice(text.indexOf("| file | bytes |"));
const lines = table.split("\n").slice(2);
const rows = lines.slice(0, lines.findIndex((line) => !line.startsWith("|"))).map((line) => line.split("|").slice(1, -1));
let failures = 0;
// The runtime holds its data package's id, a new random one at every
// build, which packs a few bytes larger or smaller.
const slack = { "orvane.js.gz": 16 };
const expect = (what, wanted, found) => {
  const ok = Math.abs(wanted - found) <= (slack[what] || 0);
  console.log(`${ok ? "ok" : "FAILED"}: ${what}: the README says ${wanted}, the build has ${found}`);
  if (!ok) ++failures;
};

for (const [names, bytes] of rows) {
  const files = [...names.matchAll(/`([^`]+)`/g)].map((match) => match[1]);
  const figures = numbers(bytes);
  if (files.length === 1 && files[0].includes("*")) {
    const folder = path.join(page, path.dirname(files[0]));
    const sizes = fs.readdirSync(folder).filter((name) => name.endsWith(path.extname(files[0])))
      .map((name) => size(path.join(folder, name)));
    expect(`${files[0]}, the smallest`, figures[0], Math.min(...sizes));
    expect(`${files[0]}, the largest`, figures[1], Math.max(...sizes));
    expect(`${files[0]}, together`, figures[2], sizes.reduce((sum, one) => sum + one, 0));
    continue;
  }
  if (figures.length !== files.length) {
    expect(`the number of sizes in the row of ${files.join(", ")}`, figures.length, files.length);
    continue;
  }
  files.forEach((file, i) => expect(file, figures[i], size(path.join(page, file))));
  // What a packed file holds unpacked, in the build's folder beside the page.
  const unpacked = names.match(/([\d ,]+(?:and [\d ]+)?) unpacked/);
  if (unpacked) {
    const packed = files.filter((file) => file.endsWith(".gz"));
    numbers(unpacked[1]).forEach((figure, i) =>
      expect(`${packed[i]} unpacked`, figure, size(path.join(webBuild, packed[i].replace(/\.gz$/, "")))));
  }
}
if (rows.length < 5) {
  console.log(`FAILED: the README's table of the page's files has ${rows.length} rows`);
  ++failures;
}
process.exit(failures ? 1 : 0);
