// SPDX-License-Identifier: MIT
// Every fixed text, character for character: lengths, the characters used,
// the shape of the task statement.
#include <QString>
#include <QTest>

#include <algorithm>

#include "exercise/exercise.h"
#include "window/to_qstring.h"

using namespace exercise;

namespace {

using window::toQString;

struct NamedText {
    const char* name;
    std::string_view text;
};

const NamedText kAllTexts[] = {
    {"kind 0", kRelationKinds[0]},
    {"kind 1", kRelationKinds[1]},
    {"kind 2", kRelationKinds[2]},
    {"example 0", kExamples[0]},
    {"example 1", kExamples[1]},
    {"example 2", kExamples[2]},
    {"definition 0", kDefinitions[0]},
    {"definition 1", kDefinitions[1]},
    {"definition 2", kDefinitions[2]},
    {"task statement", kTaskStatement},
    {"title", kTitle},
    {"clear caption", kClearCaption},
    {"caption suffix", kCaptionSuffix},
    {"verdict right", kVerdictRight},
    {"verdict wrong", kVerdictWrong},
};

// The long texts, written out here once more, independently of texts.h, so
// that an edit of any one of their characters fails exactWording.
const QString kExpectedDefinitions[] = {
    QStringLiteral(
        "Отношение от вида „едно към едно“между две таблици съществува, когато всеки запис от една таблица е свързан с най-много един запис от втора таблица, както и всеки запис от втората таблица е свързан най-много с един запис от първата таблица. "),
    QStringLiteral(
        "Отношение от вида  „едно към много“ между две таблици съществува, когато един запис от първата таблица (родителска) може да бъде свързан с много записи от втората таблица (дъщерна), но запис от дъщерната таблица може да бъде свързан само с един запис от родителската таблица. "),
    QStringLiteral(
        "Отношение от вида „много към много“ съществува, когато един запис от първата таблица може да се свърже с много на брой записи от втората таблица, а един запис от втората може да се свърже с много на брой записи от първата таблица."),
};

static_assert(std::size(kExpectedDefinitions) == kKindCount, "a definition for every kind");

// The task statement, line by line; each line ends with CR LF.
const QString kExpectedTaskLines[] = {
    QStringLiteral(
        "В дадена релационна база данни възможните отношения между записи в две таблици са:"),
    QStringLiteral("а) едно към едно - означение 1:1,"),
    QStringLiteral("б) едно към много - означение 1:N;"),
    QStringLiteral("в) много към много - означение M:N)."),
    QStringLiteral(
        "Да се състави проект реализиращ междупредметна връзка ИТ и Информатика. Темата на проекта е видове връзки в релационна база данни."),
    QStringLiteral(
        "В проекта да са изброени (в азбучен ред) вида възможни отношения между записи от две таблици като радиобутони и пример за всяко от тях (в азбучен ред) като опционални бутони."),
    QStringLiteral(
        "При правилно посочване на вид на отношение (радиобутон) и пример за него (опционален бутон) проектът да извежда определение (в текстово поле) за вида връзка."),
    QStringLiteral(
        "Ако посочения пример е грешен или са посочени едновременно няколко примера за отношение да се извежда съобщение за грешен избор."),
};

QString expectedTaskStatement()
{
    QString text;
    for (const QString& line : kExpectedTaskLines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

// Where two texts part, told so that a one-letter slip is easy to find: the
// line and character, counted from 1, and what stands there in each.
QString whereTheyDiffer(const QString& actual, const QString& expected)
{
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    const qsizetype lineStart = at == 0 ? 0 : actual.lastIndexOf(QChar('\n'), at - 1) + 1;
    const auto excerpt = [at](const QString& text) {
        const qsizetype from = std::max<qsizetype>(at - 12, 0);
        return QString(text.mid(from, at - from + 12))
            .replace(QStringLiteral("\r"), QStringLiteral("\\r"))
            .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    };
    return QStringLiteral("line %1, character %2: \"%3\" where \"%4\" was expected "
                          "(%5 characters long, %6 expected)")
        .arg(actual.left(at).count(QChar('\n')) + 1)
        .arg(at - lineStart + 1)
        .arg(excerpt(actual), excerpt(expected))
        .arg(actual.size())
        .arg(expected.size());
}

// Windows-1251 holds all of these; the texts need nothing beyond them.
bool isAllowedCharacter(char32_t c)
{
    const bool printableAscii = c >= 0x20 && c <= 0x7E && c != '"' && c != '\'';
    const bool cyrillic = c >= 0x0410 && c <= 0x044F;
    const bool quotationMark = c == 0x201E || c == 0x201C;
    return printableAscii || cyrillic || quotationMark || c == '\r' || c == '\n';
}

bool isLatinLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

class TextsTest : public QObject {
    Q_OBJECT

private slots:
    void lengths_data();
    void lengths();
    void characters_data();
    void characters();
    void onlyTheNotationsUseLatinLetters();
    void definitionSpacing();
    void taskStatementLines();
    void exactWording_data();
    void exactWording();
};

void TextsTest::lengths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expectedLength");

    const int expected[] = {13, 14, 15, 14, 16, 16, 241, 276, 230, 790, 34, 7, 32, 9, 7};
    static_assert(std::size(expected) == std::size(kAllTexts));
    for (std::size_t i = 0; i < std::size(kAllTexts); ++i) {
        QTest::newRow(kAllTexts[i].name) << toQString(kAllTexts[i].text) << expected[i];
    }
}

void TextsTest::lengths()
{
    QFETCH(QString, text);
    QFETCH(int, expectedLength);
    // Counted in code points, as the pupil counts characters.
    QCOMPARE(text.toUcs4().size(), expectedLength);
}

void TextsTest::characters_data()
{
    QTest::addColumn<QString>("text");
    for (const auto& [name, text] : kAllTexts) {
        QTest::newRow(name) << toQString(text);
    }
}

void TextsTest::characters()
{
    QFETCH(QString, text);
    for (const char32_t c : text.toUcs4()) {
        QVERIFY2(isAllowedCharacter(c),
            qPrintable(QStringLiteral("U+%1 in \"%2\"").arg(uint(c), 4, 16, QChar('0')).arg(text)));
    }
    QVERIFY2(!text.contains(QStringLiteral("\u00A0")), "no-break space");
}

void TextsTest::onlyTheNotationsUseLatinLetters()
{
    for (const auto& [name, text] : kAllTexts) {
        QString latin;
        for (const char32_t c : toQString(text).toUcs4()) {
            if (isLatinLetter(c)) {
                latin += QChar(c);
            }
        }
        const bool isTask = text == kTaskStatement;
        QCOMPARE(latin, isTask ? QStringLiteral("NMN") : QString());
    }
    QVERIFY(toQString(kTaskStatement).contains(QStringLiteral("1:N;")));
    QVERIFY(toQString(kTaskStatement).contains(QStringLiteral("M:N).")));
    QVERIFY(toQString(kCaptionSuffix).startsWith(QStringLiteral("\u0418\u0422 ")));  // Cyrillic ИТ
}

void TextsTest::definitionSpacing()
{
    QVERIFY(toQString(kDefinitions[0]).endsWith(QStringLiteral(". ")));
    QVERIFY(toQString(kDefinitions[1]).endsWith(QStringLiteral(". ")));
    QVERIFY(toQString(kDefinitions[2]).endsWith(QStringLiteral("таблица.")));
    const QString oneToOne = QStringLiteral("вида \u201Eедно към едно\u201Cмежду");
    const QString oneToMany = QStringLiteral("вида  \u201Eедно към много\u201C между");
    const QString manyToMany = QStringLiteral("вида \u201Eмного към много\u201C съществува");
    QVERIFY(toQString(kDefinitions[0]).contains(oneToOne));
    QVERIFY(toQString(kDefinitions[1]).contains(oneToMany));
    QVERIFY(toQString(kDefinitions[2]).contains(manyToMany));
    for (const auto definition : kDefinitions) {
        QVERIFY(!toQString(definition).contains(QChar('\r'))
            && !toQString(definition).contains(QChar('\n')));
    }
}

void TextsTest::taskStatementLines()
{
    const QString task = toQString(kTaskStatement);
    QVERIFY(task.endsWith(QStringLiteral("\r\n")));
    QCOMPARE(task.count(QStringLiteral("\r\n")), 8);
    QCOMPARE(task.count(QChar('\r')), 8);
    QCOMPARE(task.count(QChar('\n')), 8);
    QVERIFY(!task.contains(QStringLiteral(" \r\n")));

    const QStringList lines = task.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 9);
    QVERIFY(lines.last().isEmpty());
    const int expectedLengths[] = {82, 33, 34, 36, 130, 174, 157, 128};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(lines[i].size(), expectedLengths[i]);
    }
    QVERIFY(lines[1].endsWith(QChar(',')));
    QVERIFY(lines[2].endsWith(QChar(';')));
    QVERIFY(lines[3].endsWith(QStringLiteral(").")) && !lines[3].contains(QChar('(')));
}

void TextsTest::exactWording_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Captions that the pupil reads on the controls; the columns cross on screen,
    // so a swapped pair here would pass every length check.
    QTest::newRow("kind 0") << toQString(kRelationKinds[0]) << QStringLiteral("едно към едно");
    QTest::newRow("kind 1") << toQString(kRelationKinds[1]) << QStringLiteral("едно към много");
    QTest::newRow("kind 2") << toQString(kRelationKinds[2]) << QStringLiteral("много към много");
    QTest::newRow("example 0") << toQString(kExamples[0]) << QStringLiteral("среща на 4 очи");
    QTest::newRow("example 1") << toQString(kExamples[1]) << QStringLiteral("оратор на митинг");
    QTest::newRow("example 2") << toQString(kExamples[2]) << QStringLiteral("атака във футбол");
    QTest::newRow("title") << toQString(kTitle)
                           << QStringLiteral("Релационна база данни - вид връзка");
    QTest::newRow("clear") << toQString(kClearCaption) << QStringLiteral("Изчисти");
    QTest::newRow("caption") << toQString(kCaptionSuffix)
                             << QStringLiteral("ИТ - видове релация в база данни");
    QTest::newRow("right") << toQString(kVerdictRight) << QStringLiteral("Правилно!");
    QTest::newRow("wrong") << toQString(kVerdictWrong) << QStringLiteral("Грешка!");
    for (std::size_t i = 0; i < kKindCount; ++i) {
        QTest::addRow("definition %zu", i) << toQString(kDefinitions[i]) << kExpectedDefinitions[i];
    }
    QTest::newRow("task statement") << toQString(kTaskStatement) << expectedTaskStatement();
}

void TextsTest::exactWording()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QVERIFY2(actual == expected, qPrintable(whereTheyDiffer(actual, expected)));
}

QTEST_APPLESS_MAIN(TextsTest)
#include "texts_test.moc"
