// SPDX-License-Identifier: MIT
#include "page_window.h"

#include <algorithm>
#include <string>
#include <utility>

#include "page_events.h"

namespace web {

using emscripten::val;
using exercise::ControlKind;
using exercise::ControlRow;
using exercise::kNoTabStop;

namespace {

val newElement(const char* tag)
{
    return val::global("document").call<val>("createElement", val(tag));
}

val text(std::string_view utf8)
{
    return val(std::string(utf8));
}

// A radio input or a check box at the left of its caption, in a strip that
// takes the click anywhere on it, as the desktop's buttons do.
std::pair<val, val> newStrip(const char* type, const ControlRow& row)
{
    val strip = newElement("label");
    val input = newElement("input");
    input.set("type", val(type));
    input.set("name", text(row.name));
    strip.call<void>("append", input, text(row.text));
    return {strip, input};
}

val newAnswerBox(const ControlRow& row)
{
    val box = newElement("textarea");
    box.set("readOnly", true);
    box.call<void>("setAttribute", val("aria-label"), text(exercise::kTextBoxAccessibleName));
    box.set("value", text(row.text));
    return box;
}

val newCaptioned(const char* tag, const ControlRow& row)
{
    val element = newElement(tag);
    element.set("textContent", text(row.text));
    return element;
}

// The key that a keydown names. WebKitGTK names Shift+Tab "Unidentified"
// (X sends it as ISO_Left_Tab), though its place on the keyboard, "Tab",
// is right; for Tab and the arrows the place and the key share one name.
std::string keyOf(const val& event)
{
    const std::string key = event["key"].as<std::string>();
    return key == "Unidentified" ? event["code"].as<std::string>() : key;
}

// A key held with Ctrl, Alt or Meta belongs to the browser or the system.
bool isShortcut(const val& event)
{
    return event["ctrlKey"].as<bool>() || event["altKey"].as<bool>() || event["metaKey"].as<bool>();
}

}  // namespace

std::vector<val> PageWindow::slots(std::size_t count)
{
    return std::vector<val>(count, val::undefined());
}

PageWindow::PageWindow(const val& form)
{
    buildControls(form);
    connectHandlers();
    startExercise();
}

void PageWindow::buildControls(const val& form)
{
    // Each kind of control is made and stored here, and only here. The page
    // is read in the order of its elements: first what takes no focus (the
    // title), then the controls in Tab order, so that the browser's own Tab
    // enters at the text box and leaves after "Изчисти".
    std::vector<std::pair<int, val>> placed;
    for (const ControlRow& row : exercise::kControls) {
        if (!row.shown) {
            continue;
        }
        const auto index = static_cast<std::size_t>(row.index);
        val element = val::undefined();
        val control = val::undefined();
        switch (row.kind) {
        case ControlKind::Label:
            element = control = newCaptioned("h1", row);
            break;
        case ControlKind::OptionButton:
            std::tie(element, control) = newStrip("radio", row);
            kindButtons_.at(index) = control;
            break;
        case ControlKind::CheckBox:
            std::tie(element, control) = newStrip("checkbox", row);
            exampleBoxes_.at(index) = control;
            break;
        case ControlKind::PushButton:
            element = control = newCaptioned("button", row);
            control.set("type", val("button"));
            clearButton_ = control;
            break;
        case ControlKind::TextBox:
            element = control = newAnswerBox(row);
            answerBox_ = control;
            break;
        case ControlKind::List:
            continue;
        }
        element.set("id", text(exercise::objectNameOf(row)));
        if (row.tabStop != kNoTabStop) {
            focusChain_.at(static_cast<std::size_t>(row.tabStop)) = control;
        }
        placed.emplace_back(row.tabStop, element);
    }
    std::stable_sort(placed.begin(), placed.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });

    // What the page showed before, for a browser that cannot run the
    // program, makes way for the window.
    form.call<void>("replaceChildren");
    for (const auto& [stop, element] : placed) {
        form.call<void>("append", element);
    }
    form.call<void>("append", announcement_.region());
}

void PageWindow::connectHandlers()
{
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        listen(kindButtons_[i], "click", [this](const val&) { judgeSelection(); });
        listen(exampleBoxes_[i], "click", [this](const val&) { judgeSelection(); });
        listen(
            kindButtons_[i], "keydown", [this, i](const val& event) { moveAmongKinds(i, event); });
    }
    listen(clearButton_, "click", [this](const val&) { clearAll(); });
    for (std::size_t stop = 0; stop < focusChain_.size(); ++stop) {
        listen(focusChain_[stop], "keydown",
            [this, stop](const val& event) { followTabOrder(stop, event); });
    }
}

void PageWindow::onProgress(ProgressHandler handler)
{
    progressed_ = handler;
}

void PageWindow::startExercise()
{
    selection_.ResetSelection();
}

void PageWindow::judgeSelection()
{
    exercise::KindsChosen kindChosen {};
    exercise::ExamplesTicked exampleTicked {};
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        kindChosen[i] = kindButtons_[i]["checked"].as<bool>();
        exampleTicked[i] = exampleBoxes_[i]["checked"].as<bool>();
    }
    const bool verdict = selection_.CheckAnswer(kindChosen, exampleTicked);
    const std::string text = selection_.VerdictText(verdict);
    showText(text);
    announcement_.announce(text);
    if (answered_.record(verdict, selection_) && progressed_) {
        progressed_(answered_);
    }
}

void PageWindow::clearAll()
{
    selection_.ResetSelection();
    for (std::size_t a = 0; a < exercise::kKindCount; ++a) {
        kindButtons_[a].set("checked", false);
        exampleBoxes_[a].set("checked", false);
    }
    showText("");
    announcement_.withdraw();
}

void PageWindow::showText(std::string_view text)
{
    answerBox_.set("value", val(std::string(text)));
    // Shown from its first line, as the desktop's box shows it.
    answerBox_.set("scrollTop", 0);
}

// The browser's own Tab visits only the chosen kind of a radio group; the
// window's order visits every kind. Tab from "Изчисти" and Shift+Tab from
// the text box are the browser's, which takes the focus on out of the page.
void PageWindow::followTabOrder(std::size_t stop, const val& event)
{
    if (keyOf(event) != "Tab" || isShortcut(event)) {
        return;
    }
    const bool back = event["shiftKey"].as<bool>();
    if (back ? stop == 0 : stop + 1 == focusChain_.size()) {
        return;
    }
    event.call<void>("preventDefault");
    focusChain_[back ? stop - 1 : stop + 1].call<void>("focus");
}

// Up and Down move to the kind above or below, and choose it when the kind
// left was chosen; the kinds stand in one column, so nothing lies to their
// left or right, and the column has ends. The browser would go round, and
// choose at every step.
void PageWindow::moveAmongKinds(std::size_t index, const val& event)
{
    const std::string key = keyOf(event);
    const bool up = key == "ArrowUp";
    const bool down = key == "ArrowDown";
    const bool sideways = key == "ArrowLeft" || key == "ArrowRight";
    if ((!up && !down && !sideways) || isShortcut(event) || event["shiftKey"].as<bool>()) {
        return;
    }
    event.call<void>("preventDefault");
    if (sideways || (up && index == 0) || (down && index + 1 == exercise::kKindCount)) {
        return;
    }
    const std::size_t next = up ? index - 1 : index + 1;
    const bool wasChosen = kindButtons_[index]["checked"].as<bool>();
    kindButtons_[next].call<void>("focus");
    if (wasChosen) {
        kindButtons_[next].set("checked", true);
        judgeSelection();
    }
}

}  // namespace web
