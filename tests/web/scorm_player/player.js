// SPDX-License-Identifier: MIT
// Plays the package in content/ as a learning management system's SCORM
// 1.2 player does: the API on this window, the package's page in a frame
// below it (or in a frame of a frame, or in a pop-up window that this one
// opens), and every call the page makes recorded in window.scormCalls as
// {name, args, result} (result missing where the call threw). What the
// address's query asks for:
//   api=scorm-again (the default): scorm-again's Scorm12API, which holds the
//     attempt's data model, as window.scormAgain; held= its data as the
//     attempt starts, as JSON ({"core": {"lesson_status": "completed"}})
//   api=false: every call answers "false", LMSGetLastError "101"
//   api=throws: every call throws
//     failingFrom=N: calls from number N on (counted from 0) fail so, the
//     calls before them answered by scorm-again
//   api=none: no API here; a frame beside the page's, which is no parent
//     of it, holds a spy API that records whatever is read of it
//   place=frame (the default), frame-in-frame or pop-up
"use strict";

const query = new URLSearchParams(location.search);
const functions = ["LMSInitialize", "LMSFinish", "LMSGetValue", "LMSSetValue", "LMSCommit",
  "LMSGetLastError", "LMSGetErrorString", "LMSGetDiagnostic"];
const calls = [];
window.scormCalls = calls;

function recording(api) {
  const failing = query.get("api") || "scorm-again";
  const failingFrom = failing === "scorm-again" ? Infinity : Number(query.get("failingFrom") || 0);
  const recorder = {};
  for (const name of functions) {
    recorder[name] = (...args) => {
      const call = { name, args };
      calls.push(call);
      if (calls.length - 1 >= failingFrom) {
        if (failing === "throws") {
          throw new Error(name + " failed");
        }
        call.result = name === "LMSGetLastError" ? "101" : "false";
      } else {
        call.result = api[name](...args);
      }
      return call.result;
    };
  }
  return recorder;
}

function spy() {
  return new Proxy({}, {
    get(target, name) {
      calls.push({ name: "read " + String(name), args: [] });
      return () => "true";
    },
  });
}

const sco = "../content/index.html";
if (query.get("api") === "none") {
  const beside = document.createElement("iframe");
  beside.id = "beside";
  document.body.append(beside);
  beside.contentWindow.API = spy();
} else {
  window.scormAgain = new Scorm12API({ logLevel: 5 });
  window.scormAgain.loadFromJSON(JSON.parse(query.get("held") || "{}"));
  window.API = recording(window.scormAgain);
}

const place = query.get("place") || "frame";
if (place === "pop-up") {
  window.open(sco, "sco", "popup,width=467,height=345");
} else {
  const frame = document.createElement("iframe");
  frame.id = "sco";
  frame.width = 467;
  frame.height = 345;
  frame.title = "Course";
  frame.src = place === "frame-in-frame" ? "frame.html" : sco;
  document.body.append(frame);
}
