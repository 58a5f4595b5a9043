// SPDX-License-Identifier: MIT
// The exercise's window as a page of real controls, made from the layout
// table inside the page's form element (id MainForm): the title as the
// page's h1, the kinds as radio inputs, the examples as check boxes, the
// "Изчисти" button and a read-only text box. The hidden definitions list is
// not made; the verdict comes whole from the exercise core.
//
// How the page's events reach the handlers (element ids are the table's
// object names):
//   the window has been built                 -> startExercise()
//   click of a kind, Option1(i)               -> judgeSelection(); i is not used
//   click of an example, Check1(i)            -> judgeSelection(); i is not used
//   click of "Изчисти", Command1              -> clearAll()
// A right verdict for a kind that had none before is the pupil's progress,
// which goes on to the handler given to onProgress(); "Изчисти" leaves it.
// A click comes from the mouse, a touch, or Space on the focused control;
// setting a state from code raises none, so clearing judges nothing.
// Keys the browser would handle otherwise:
//   Tab, Shift+Tab between the controls      -> followTabOrder()
//   Up, Down on a kind                        -> moveAmongKinds()
#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "exercise/exercise.h"
#include "exercise/layout.h"
#include "verdict_announcement.h"

namespace web {

class PageWindow {
public:
    explicit PageWindow(const emscripten::val& form);

    using ProgressHandler = void (*)(const exercise::KindsAnsweredRight& answered);
    void onProgress(ProgressHandler handler);

private:
    void buildControls(const emscripten::val& form);
    void connectHandlers();

    void startExercise();
    void judgeSelection();
    void clearAll();

    void followTabOrder(std::size_t stop, const emscripten::val& event);
    void moveAmongKinds(std::size_t index, const emscripten::val& event);
    void showText(std::string_view text);

    // Element references have no empty state: each slot is filled as its row is made.
    static std::vector<emscripten::val> slots(std::size_t count);

    // The inputs themselves; each stands in a strip (a label) of its own.
    std::vector<emscripten::val> kindButtons_ = slots(exercise::kKindCount);
    std::vector<emscripten::val> exampleBoxes_ = slots(exercise::kKindCount);
    emscripten::val clearButton_ = emscripten::val::undefined();
    emscripten::val answerBox_ = emscripten::val::undefined();
    // The controls in Tab order, as the layout table places them.
    std::vector<emscripten::val> focusChain_ = slots(exercise::kTabStopCount);
    VerdictAnnouncement announcement_;

    exercise::SelectionState selection_;
    exercise::KindsAnsweredRight answered_;
    ProgressHandler progressed_ = nullptr;
};

}  // namespace web
