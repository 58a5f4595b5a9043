// SPDX-License-Identifier: MIT
// Build-time tool: writes the page's stylesheet, the handwritten rules of
// web/window.css followed by those that the layout table decides, so that
// the page and the desktop window cannot drift apart: the font, the back
// colours, every control's place and size from the window's width up, and
// below it the same rows of controls reflowed into a grid as wide as the
// screen.
#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "exercise/layout.h"
#include "layout_in_css.h"

namespace {

using exercise::ControlRow;
using web::toCssColour;
using web::toCssPixels;
using web::toIdSelector;

// Fonts made to Times New Roman's metrics, glyph for glyph, by their full and
// PostScript names: a machine that has one uses it and downloads nothing.
constexpr std::string_view kLocalSerifs[] = {"Times New Roman", "TimesNewRomanPSMT",
    "Liberation Serif", "LiberationSerif", "Tinos", "Tinos-Regular"};

std::vector<const ControlRow*> shownControls()
{
    std::vector<const ControlRow*> shown;
    for (const ControlRow& row : exercise::kControls) {
        if (row.shown) {
            shown.push_back(&row);
        }
    }
    return shown;
}

std::string px(int twips)
{
    return std::to_string(toCssPixels(twips)) + "px";
}

void writeFont(std::ostream& css, const std::string& fontFile)
{
    const std::string family = '"' + std::string(exercise::kFontFamily) + '"';
    css << "@font-face {\n  font-family: " << family << ";\n  font-display: swap;\n  src:";
    for (const std::string_view name : kLocalSerifs) {
        css << " local(\"" << name << "\"),";
    }
    css << " url(\"" << fontFile << "\") format(\"woff2\");\n}\n";
    css << "html {\n  background-color: " << toCssColour(exercise::kWindowBackColour)
        << ";\n  font: " << exercise::kFontPointSize << "pt " << family << ", serif;\n}\n";
}

void writeBackColours(std::ostream& css)
{
    for (const ControlRow* row : shownControls()) {
        if (row->backColour) {
            css << toIdSelector(exercise::objectNameOf(*row))
                << " { background-color: " << toCssColour(*row->backColour) << "; }\n";
        }
    }
}

void writePlaces(std::ostream& css)
{
    const exercise::Twips& window = exercise::kClientArea;
    css << "@media (min-width: " << px(window.width) << ") {\n";
    css << "  #MainForm { position: relative; width: " << px(window.width)
        << "; height: " << px(window.height) << "; }\n";
    for (const ControlRow* row : shownControls()) {
        const exercise::Twips& r = row->rect;
        css << "  " << toIdSelector(exercise::objectNameOf(*row))
            << " { position: absolute; left: " << px(r.left) << "; top: " << px(r.top)
            << "; width: " << px(r.width) << "; height: " << px(r.height) << "; }\n";
    }
    css << "}\n";
}

// Narrower than the window, the controls keep their rows, top to bottom, and
// within a row their order from the left; the columns share the width, and a
// control alone in its row takes the whole width. Each is at least as high
// as on the desktop and grows with its text.
void writeReflow(std::ostream& css)
{
    std::map<int, std::vector<const ControlRow*>> rowsByTop;
    for (const ControlRow* row : shownControls()) {
        rowsByTop[row->rect.top].push_back(row);
    }
    std::size_t columns = 1;
    for (auto& [top, controls] : rowsByTop) {
        std::sort(controls.begin(), controls.end(),
            [](const ControlRow* a, const ControlRow* b) { return a->rect.left < b->rect.left; });
        columns = std::max(columns, controls.size());
    }

    css << "@media not all and (min-width: " << px(exercise::kClientArea.width) << ") {\n";
    css << "  #MainForm { display: grid; grid-template-columns: repeat(" << columns
        << ", minmax(0, 1fr)); }\n";
    int gridRow = 1;
    for (const auto& [top, controls] : rowsByTop) {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const std::string column = controls.size() == 1 ? "1 / -1" : std::to_string(i + 1);
            css << "  " << toIdSelector(exercise::objectNameOf(*controls[i]))
                << " { grid-row: " << gridRow << "; grid-column: " << column
                << "; min-height: " << px(controls[i]->rect.height) << "; }\n";
        }
        ++gridRow;
    }
    css << "}\n";
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " HANDWRITTEN.css FONT.woff2 OUT.css\n";
        return 2;
    }
    std::ifstream handwritten(argv[1]);
    std::ofstream css(argv[3]);
    css << handwritten.rdbuf();
    if (!handwritten) {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 1;
    }
    css << "\n/* Written at build time from the layout table (exercise/layout.h). */\n";
    writeFont(css, argv[2]);
    writeBackColours(css);
    writePlaces(css);
    writeReflow(css);
    css.close();
    if (!css) {
        std::cerr << "cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
