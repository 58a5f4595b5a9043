// SPDX-License-Identifier: MIT
// Build-time tool: writes the exercise's data as one JSON file, for every
// language of the build and its tests: the texts, the kinds with their
// examples and definitions (index i ties them together), the layout table
// in twips, and the Tab order. The tables of this folder stay the one
// source; this file is what the others read of them.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "exercise/layout.h"
#include "exercise/texts.h"

namespace {

using exercise::ControlKind;
using exercise::ControlRow;

// A JSON string: UTF-8 passes as it is; quotation marks, backslashes and
// control characters (the task statement's CR LF) are escaped.
std::string quoted(std::string_view text)
{
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\n') {
            json += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + '"';
}

std::string_view nameOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return "Label";
    case ControlKind::OptionButton:
        return "OptionButton";
    case ControlKind::CheckBox:
        return "CheckBox";
    case ControlKind::PushButton:
        return "PushButton";
    case ControlKind::TextBox:
        return "TextBox";
    case ControlKind::List:
        return "List";
    }
    return "";
}

std::string rect(const exercise::Twips& r)
{
    return "{\"left\": " + std::to_string(r.left) + ", \"top\": " + std::to_string(r.top)
        + ", \"width\": " + std::to_string(r.width) + ", \"height\": " + std::to_string(r.height)
        + "}";
}

// An index, or null where there is none (a lone control, no Tab stop).
std::string indexOrNull(int index)
{
    return index < 0 ? "null" : std::to_string(index);
}

void writeKinds(std::ostream& json)
{
    json << "  \"kinds\": [\n";
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        json << "    {\"name\": " << quoted(exercise::kRelationKinds[i])
             << ", \"example\": " << quoted(exercise::kExamples[i])
             << ", \"definition\": " << quoted(exercise::kDefinitions[i]) << "}"
             << (i + 1 < exercise::kKindCount ? ",\n" : "\n");
    }
    json << "  ],\n";
}

void writeTexts(std::ostream& json)
{
    json << "  \"texts\": {\n"
         << "    \"task_statement\": " << quoted(exercise::kTaskStatement) << ",\n"
         << "    \"title\": " << quoted(exercise::kTitle) << ",\n"
         << "    \"clear_caption\": " << quoted(exercise::kClearCaption) << ",\n"
         << "    \"caption_suffix\": " << quoted(exercise::kCaptionSuffix) << ",\n"
         << "    \"verdict_right\": " << quoted(exercise::kVerdictRight) << ",\n"
         << "    \"verdict_wrong\": " << quoted(exercise::kVerdictWrong) << ",\n"
         << "    \"text_box_name\": " << quoted(exercise::kTextBoxAccessibleName) << "\n"
         << "  },\n";
}

void writeWindow(std::ostream& json)
{
    json << "  \"window\": {\"client_area\": " << rect(exercise::kClientArea)
         << ", \"back_colour\": " << exercise::kWindowBackColour
         << ", \"font_family\": " << quoted(exercise::kFontFamily)
         << ", \"font_point_size\": " << exercise::kFontPointSize << "},\n";
}

void writeControls(std::ostream& json)
{
    json << "  \"controls\": [\n";
    for (std::size_t i = 0; i < exercise::kControls.size(); ++i) {
        const ControlRow& row = exercise::kControls[i];
        json << "    {\"name\": " << quoted(row.name) << ", \"index\": " << indexOrNull(row.index)
             << ", \"object_name\": " << quoted(exercise::objectNameOf(row))
             << ", \"kind\": " << quoted(nameOf(row.kind)) << ", \"rect\": " << rect(row.rect)
             << ", \"back_colour\": "
             << (row.backColour ? std::to_string(*row.backColour) : std::string("null"))
             << ", \"text\": " << quoted(row.text)
             << ", \"shown\": " << (row.shown ? "true" : "false")
             << ", \"tab_stop\": " << indexOrNull(row.tabStop) << "}"
             << (i + 1 < exercise::kControls.size() ? ",\n" : "\n");
    }
    json << "  ],\n";
}

void writeTabOrder(std::ostream& json)
{
    json << "  \"tab_order\": [";
    for (std::size_t stop = 0; stop < exercise::kTabStopCount; ++stop) {
        for (const ControlRow& row : exercise::kControls) {
            if (row.tabStop == static_cast<int>(stop)) {
                json << (stop > 0 ? ", " : "") << quoted(exercise::objectNameOf(row));
            }
        }
    }
    json << "]\n";
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUT.json\n";
        return 2;
    }
    std::ostringstream json;
    json << "{\n  \"twips_per_pixel\": " << exercise::kTwipsPerPixel << ",\n";
    writeKinds(json);
    writeTexts(json);
    writeWindow(json);
    writeControls(json);
    writeTabOrder(json);
    json << "}\n";

    std::ofstream out(argv[1], std::ios::binary);
    out << json.str();
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
