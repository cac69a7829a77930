// ESLint's recommended rules over the page's scripts (ES modules in a
// browser), its service worker, and the Node scripts that test and measure it.
"use strict";

const js = require("@eslint/js");
const globals = require("globals");

module.exports = [
  { ignores: ["build/", "build-*/", "node_modules/"] },
  js.configs.recommended,
  {
    files: ["programs/web/**/*.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: globals.browser },
  },
  {
    files: ["programs/web/service-worker.js"],
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
  },
  {
    files: ["tests/**/*.js", "bench/**/*.js", "eslint.config.js"],
    // The functions they hand the browser to run read the page's one global.
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "commonjs",
      globals: { ...globals.node, ...globals.browser, orvanePage: "readonly" },
    },
  },
];
