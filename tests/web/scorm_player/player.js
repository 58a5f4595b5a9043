// SPDX-License-Identifier: MIT
// Plays the package in content/ as a learning management system's SCORM
// 1.2 player does: the API on this window, the package's page in a frame
// below it (or in a frame of a frame, or in a pop-up window that this one
// opens). Like an LMS, it keeps what survives the page and the player
// alike in a server, here the origin's localStorage:
//   scormCalls  every call the page makes, {launch, name, args, result,
//               start, end} (result missing where the call threw; start and
//               end on the clock of Date.now(), as the pupil's clicks are)
//   scormRecord the attempt's record, as committed (by LMSCommit or
//               LMSFinish), which the next launch resumes: {cmi (the data
//               model's persistent part), exit and session_time (the
//               session's), answers (below, those the page has not replaced)}
//   scormLaunch the number of the launch, one more at each start of the player
//   scormClicks with watch=1, each click in the page's frame: {launch, at
//               (the click's time), shown (the time of the next animation
//               frame, which the browser paints before any task after it),
//               text (the text box in that frame)}
// What the address's query asks for:
//   api=scorm-again (the default): scorm-again's Scorm12API, which holds the
//     attempt's data model, as window.scormAgain; held= its data as the
//     attempt starts, as JSON ({"core": {"lesson_status": "completed"}}),
//     where the server keeps no record yet; answers= values, as JSON, that
//     LMSGetValue gives for the elements named (any JSON value: odd ones,
//     which scorm-again would refuse to hold), until the page sets them
//   api=false: every call answers "false", LMSGetLastError "101"
//   api=throws: every call throws
//     failingFrom=N: calls from number N on (counted from 0) fail so, the
//     calls before them answered by scorm-again
//   failOnce=NAME:HOW: the first call of NAME answers "false" (HOW false) or
//     throws (HOW throws); the others are scorm-again's
//   slow=MS: every call takes MS milliseconds, the page waiting, as a
//     player that sends each to its server and waits for the answer
//   api=none: no API here; a frame beside the page's, which is no parent
//     of it, holds a spy API that records whatever is read of it
//   place=frame (the default), frame-in-frame or pop-up
"use strict";

const query = new URLSearchParams(location.search);
const functions = ["LMSInitialize", "LMSFinish", "LMSGetValue", "LMSSetValue", "LMSCommit",
  "LMSGetLastError", "LMSGetErrorString", "LMSGetDiagnostic"];
const launch = Number(localStorage.getItem("scormLaunch") || 0) + 1;
localStorage.setItem("scormLaunch", launch);

function kept(name, fallback) {
  return JSON.parse(localStorage.getItem(name) || fallback);
}

function keep(name, value) {
  localStorage.setItem(name, JSON.stringify(value));
}

function logged(call) {
  keep("scormCalls", kept("scormCalls", "[]").concat([call]));
}

const calls = [];
window.scormCalls = calls;
const record = kept("scormRecord", "null");
const answers = record ? record.answers : JSON.parse(query.get("answers") || "{}");

// What an LMS keeps of an attempt from one launch to the next, and what it
// heard of the last session's end.
function committed(api) {
  const cmi = JSON.parse(JSON.stringify(api.cmi));
  keep("scormRecord", {
    cmi: { core: { lesson_status: cmi.core.lesson_status, score: cmi.core.score },
      suspend_data: cmi.suspend_data },
    exit: cmi.core.exit,
    session_time: cmi.core.session_time,
    answers,
  });
}

function wait(milliseconds) {
  const until = Date.now() + milliseconds;
  while (Date.now() < until) {
    // The page waits as it waits for a synchronous request.
  }
}

function recording(api) {
  const failing = query.get("api") || "scorm-again";
  const failingFrom = failing === "scorm-again" ? Infinity : Number(query.get("failingFrom") || 0);
  const [failOnce, howOnce] = (query.get("failOnce") || ":").split(":");
  const slow = Number(query.get("slow") || 0);
  const recorder = {};
  for (const name of functions) {
    recorder[name] = (...args) => {
      const call = { launch, name, args: args.map(String), start: Date.now() };
      calls.push(call);
      const finish = () => {
        wait(slow);
        call.end = Date.now();
        logged(call);
      };
      const once = name === failOnce && !calls.slice(0, -1).some((made) => made.name === name);
      const fails = calls.length - 1 >= failingFrom ? failing : once ? howOnce : "";
      if (fails === "throws") {
        finish();
        throw new Error(name + " failed");
      }
      if (fails) {
        call.result = name === "LMSGetLastError" ? "101" : "false";
      } else if (name === "LMSGetValue" && Object.hasOwn(answers, args[0])) {
        call.result = answers[args[0]];
      } else {
        call.result = api[name](...args);
        if (name === "LMSSetValue" && call.result === "true") {
          delete answers[args[0]];
        }
        if ((name === "LMSCommit" || name === "LMSFinish") && call.result === "true") {
          committed(api);
        }
      }
      finish();
      return call.result;
    };
  }
  return recorder;
}

function spy() {
  return new Proxy({}, {
    get(target, name) {
      calls.push({ name: "read " + String(name), args: [] });
      logged({ launch, name: "read " + String(name), args: [] });
      return () => "true";
    },
  });
}

// Each click in the page, and when the page showed what it made of it. A
// click on a strip's caption clicks its input too, at the same time.
function watch(page) {
  let last = null;
  page.addEventListener("click", (event) => {
    if (event.timeStamp === last) {
      return;
    }
    last = event.timeStamp;
    const click = { launch, at: page.performance.timeOrigin + event.timeStamp };
    page.requestAnimationFrame(() => {
      click.shown = Date.now();
      click.text = page.document.getElementById("Text1(0)").value;
      keep("scormClicks", kept("scormClicks", "[]").concat([click]));
    });
  }, true);
}

const sco = "../content/index.html";
if (query.get("api") === "none") {
  const beside = document.createElement("iframe");
  beside.id = "beside";
  document.body.append(beside);
  beside.contentWindow.API = spy();
} else {
  window.scormAgain = new Scorm12API({ logLevel: 5 });
  window.scormAgain.loadFromJSON(record ? record.cmi : JSON.parse(query.get("held") || "{}"));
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
  if (query.get("watch")) {
    frame.addEventListener("load", () => watch(frame.contentWindow));
  }
  frame.src = place === "frame-in-frame" ? "frame.html" : sco;
  document.body.append(frame);
}
