// SPDX-License-Identifier: MIT
// A test's listener, run by the page before anything of its own: keeps in
// window.heard every message that the page gives its console, every error
// it raises or meets loading a file, every promise it leaves rejected and
// every breach of its Content-Security-Policy.
"use strict";

window.heard = [];
const hear = (what) => window.heard.push(what);
for (const level of ["error", "warn", "info", "log", "debug"]) {
  const original = console[level];
  console[level] = (...words) => {
    hear(`console.${level}: ${words.join(" ")}`);
    original.apply(console, words);
  };
}
addEventListener("error", (event) => {
  const file = event.target && (event.target.src || event.target.href);
  hear(`error: ${event.message || "loading " + file}`);
}, true);
addEventListener("unhandledrejection", (event) => hear(`unhandled rejection: ${event.reason}`));
addEventListener("securitypolicyviolation",
  (event) => hear(`policy breached: ${event.violatedDirective} ${event.blockedURI}`));
