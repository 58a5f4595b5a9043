// SPDX-License-Identifier: MIT
// The exercise's data as the build wrote it for the other languages
// (exercise-data.json), read back as they read it, a JSON parser's strings
// and numbers: every text, character for character, every row of the
// layout table, and the Tab order, as this program has them.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "exercise/exercise.h"
#include "window/to_qstring.h"

#ifndef RELATIONS_EXERCISE_DATA
#error "RELATIONS_EXERCISE_DATA is set by the build"
#endif

using window::toQString;

namespace {

QJsonObject rectOf(const exercise::Twips& r)
{
    return {{"left", r.left}, {"top", r.top}, {"width", r.width}, {"height", r.height}};
}

// A number of the table, or null where it has none.
QJsonValue orNull(int value)
{
    return value < 0 ? QJsonValue() : QJsonValue(value);
}

}  // namespace

class ExerciseDataTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void texts();
    void kinds();
    void window();
    void controls();
    void tabOrder();

private:
    QJsonObject data;
};

void ExerciseDataTest::initTestCase()
{
    QFile file(QStringLiteral(RELATIONS_EXERCISE_DATA));
    QVERIFY2(file.open(QIODevice::ReadOnly), RELATIONS_EXERCISE_DATA);
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    data = document.object();
    QCOMPARE(data.value("twips_per_pixel"), QJsonValue(exercise::kTwipsPerPixel));
}

void ExerciseDataTest::texts()
{
    const QJsonObject texts = data.value("texts").toObject();
    const std::pair<const char*, std::string_view> expected[] = {
        {"task_statement", exercise::kTaskStatement},
        {"title", exercise::kTitle},
        {"clear_caption", exercise::kClearCaption},
        {"caption_suffix", exercise::kCaptionSuffix},
        {"verdict_right", exercise::kVerdictRight},
        {"verdict_wrong", exercise::kVerdictWrong},
        {"text_box_name", exercise::kTextBoxAccessibleName},
    };
    QCOMPARE(texts.size(), static_cast<qsizetype>(std::size(expected)));
    for (const auto& [name, text] : expected) {
        QCOMPARE(texts.value(name).toString(), toQString(text));
    }
}

void ExerciseDataTest::kinds()
{
    const QJsonArray kinds = data.value("kinds").toArray();
    QCOMPARE(kinds.size(), static_cast<qsizetype>(exercise::kKindCount));
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        const QJsonObject kind = kinds.at(static_cast<qsizetype>(i)).toObject();
        QCOMPARE(kind.value("name").toString(), toQString(exercise::kRelationKinds[i]));
        QCOMPARE(kind.value("example").toString(), toQString(exercise::kExamples[i]));
        QCOMPARE(kind.value("definition").toString(), toQString(exercise::kDefinitions[i]));
    }
}

void ExerciseDataTest::window()
{
    const QJsonObject window = data.value("window").toObject();
    QCOMPARE(window.value("client_area").toObject(), rectOf(exercise::kClientArea));
    QCOMPARE(window.value("back_colour").toInteger(), exercise::kWindowBackColour);
    QCOMPARE(window.value("font_family").toString(), toQString(exercise::kFontFamily));
    QCOMPARE(window.value("font_point_size"), QJsonValue(exercise::kFontPointSize));
}

void ExerciseDataTest::controls()
{
    const QJsonArray controls = data.value("controls").toArray();
    const char* const kinds[]
        = {"Label", "OptionButton", "CheckBox", "PushButton", "TextBox", "List"};
    QCOMPARE(controls.size(), static_cast<qsizetype>(exercise::kControls.size()));
    for (std::size_t i = 0; i < exercise::kControls.size(); ++i) {
        const exercise::ControlRow& row = exercise::kControls[i];
        const QJsonObject expected {
            {"name", toQString(row.name)},
            {"index", orNull(row.index)},
            {"object_name", QString::fromStdString(exercise::objectNameOf(row))},
            {"kind", kinds[static_cast<int>(row.kind)]},
            {"rect", rectOf(row.rect)},
            {"back_colour", row.backColour ? QJsonValue(qint64(*row.backColour)) : QJsonValue()},
            {"text", toQString(row.text)},
            {"shown", row.shown},
            {"tab_stop", orNull(row.tabStop)},
        };
        QCOMPARE(controls.at(static_cast<qsizetype>(i)).toObject(), expected);
    }
}

void ExerciseDataTest::tabOrder()
{
    const QJsonArray order = data.value("tab_order").toArray();
    QCOMPARE(order.size(), static_cast<qsizetype>(exercise::kTabStopCount));
    for (const exercise::ControlRow& row : exercise::kControls) {
        if (row.tabStop != exercise::kNoTabStop) {
            QCOMPARE(order.at(row.tabStop).toString(),
                QString::fromStdString(exercise::objectNameOf(row)));
        }
    }
}

QTEST_APPLESS_MAIN(ExerciseDataTest)
#include "exercise_data_test.moc"
