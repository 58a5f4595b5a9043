// SPDX-License-Identifier: MIT
// Seeded random sequences of pupil actions on the real window. After every
// step the window must show what a model of the rules says: which kinds and
// examples are on, what the text box reads, where the keyboard focus is.
// A failure names its seed and the shortest sequence that still shows it.
//
// RELATIONS_MODEL_SEQUENCES=N runs N sequences instead of the usual 2000;
// RELATIONS_SOAK_SEQUENCES=N does too, from a new random seed each time.
// RELATIONS_MODEL_SEED=S names the first seed.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "pupil_action.h"
#include "pupil_model.h"
#include "shrink.h"
#include "window_driver.h"

using testing::OpenWindow;
using testing::PupilAction;
using testing::PupilModel;
using testing::WindowDriver;

namespace {

constexpr int kDefaultSequences = 2000;
constexpr quint64 kDefaultSeed = 20261218;
constexpr int kMaxSteps = 40;
constexpr int kSequencesPerRow = 500;
// One sequence in this many starts on a new window, with the task statement
// shown; every other one on the same window, cleared with "Изчисти".
constexpr int kNewWindowOneIn = 50;

struct Sequence {
    quint64 seed = 0;
    PupilModel::Start start = PupilModel::Start::Cleared;
    std::vector<PupilAction> steps;
};

Sequence makeSequence(quint64 seed)
{
    std::mt19937_64 rng(seed);
    Sequence sequence;
    sequence.seed = seed;
    sequence.start = std::uniform_int_distribution<int>(1, kNewWindowOneIn)(rng) == 1
        ? PupilModel::Start::NewWindow
        : PupilModel::Start::Cleared;
    const int length = std::uniform_int_distribution<int>(1, kMaxSteps)(rng);
    for (int i = 0; i < length; ++i) {
        sequence.steps.push_back(testing::randomAction(rng));
    }
    return sequence;
}

// What a pupil does to start afresh: "Изчисти", then a click into the text.
std::vector<PupilAction> clearingSteps()
{
    PupilAction clear;
    clear.act = testing::Act::ClickClear;
    PupilAction intoText;
    intoText.act = testing::Act::ClickText;
    intoText.where = QPointF(0.02, 0.05);
    return {clear, intoText};
}

std::unique_ptr<OpenWindow> openWindow()
{
    auto window = std::make_unique<OpenWindow>();
    return window->waitUntilActive() ? std::move(window) : nullptr;
}

QString nameOfText(const QString& text)
{
    if (text == testing::toQString(exercise::kTaskStatement)) {
        return QStringLiteral("the task statement");
    }
    if (text.isEmpty()) {
        return QStringLiteral("nothing");
    }
    if (text == testing::kWrongVerdict) {
        return QStringLiteral("\"Грешка!\"");
    }
    for (int i = 0; i < static_cast<int>(exercise::kKindCount); ++i) {
        if (text == testing::rightVerdict(i)) {
            return QStringLiteral("\"Правилно!\" with definition %1").arg(i);
        }
    }
    return QStringLiteral("\"%1\"").arg(text.left(60));
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// Where the window differs from the model, in words; empty when it does not.
QString differences(const WindowDriver& driver, const PupilModel& model)
{
    QStringList found;
    for (int i = 0; i < static_cast<int>(exercise::kKindCount); ++i) {
        if (driver.option[i]->isChecked() != model.kindOn(i)) {
            found << QStringLiteral("Option1(%1) is %2, the rules say %3")
                         .arg(i)
                         .arg(onOff(driver.option[i]->isChecked()), onOff(model.kindOn(i)));
        }
        if (driver.check[i]->isChecked() != model.exampleOn(i)) {
            found << QStringLiteral("Check1(%1) is %2, the rules say %3")
                         .arg(i)
                         .arg(onOff(driver.check[i]->isChecked()), onOff(model.exampleOn(i)));
        }
    }
    const QString text = driver.text->text();
    if (text != model.text()) {
        found << QStringLiteral("Text1(0) shows %1, the rules say %2")
                     .arg(nameOfText(text), nameOfText(model.text()));
    }
    if (model.showsVerdict()) {
        const QString stored
            = testing::toQString(driver.form.selection().VerdictText(driver.form.answerCorrect()));
        if (text != stored) {
            found << QStringLiteral("Text1(0) shows %1, VerdictText of the stored verdict is %2")
                         .arg(nameOfText(text), nameOfText(stored));
        }
    }
    const QWidget* focus = QApplication::focusWidget();
    const QString focusName = focus ? focus->objectName() : QStringLiteral("nothing");
    if (focusName != testing::objectNameOf(model.focused())) {
        found << QStringLiteral("the focus is on %1, the rules say %2")
                     .arg(focusName, testing::objectNameOf(model.focused()));
    }
    return found.join(QStringLiteral("; "));
}

// Plays steps on the window from the given start and checks every one.
// Returns how many steps ran up to and including the first wrong one (0 when
// the start itself is wrong), or nothing when all went right.
std::optional<std::size_t> replay(const OpenWindow& window, PupilModel::Start start,
    const std::vector<PupilAction>& steps, QString* report)
{
    if (start == PupilModel::Start::Cleared) {
        for (const PupilAction& step : clearingSteps()) {
            testing::perform(window.driver, step);
        }
    }
    PupilModel model(start);
    QString wrong = differences(window.driver, model);
    if (!wrong.isEmpty()) {
        *report = QStringLiteral("at the start: ") + wrong;
        return 0;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        testing::perform(window.driver, steps[i]);
        model.apply(steps[i]);
        wrong = differences(window.driver, model);
        if (!wrong.isEmpty()) {
            *report = QStringLiteral("after step %1: %2").arg(i + 1).arg(wrong);
            return i + 1;
        }
    }
    return std::nullopt;
}

QString startName(PupilModel::Start start)
{
    return start == PupilModel::Start::NewWindow ? QStringLiteral("a new window")
                                                 : QStringLiteral("a window cleared with Изчисти");
}

// The sequences played on one window so far, each cleared before it as the
// first step of its replay, joined into one sequence from the first one's start.
Sequence joined(const std::vector<Sequence>& played)
{
    Sequence all = played.front();
    for (std::size_t i = 1; i < played.size(); ++i) {
        const std::vector<PupilAction> clearing = clearingSteps();
        all.steps.insert(all.steps.end(), clearing.begin(), clearing.end());
        all.steps.insert(all.steps.end(), played[i].steps.begin(), played[i].steps.end());
    }
    return all;
}

// The report of a failed sequence: its seed, then the shortest sequence that
// still fails on a new window, step by step, and what went wrong. When the
// failing sequence alone passes there, the sequences played before it on the
// same window join it, one at a time, until the failure comes back.
QString failureReport(const std::vector<Sequence>& played, const QString& firstReport)
{
    const Sequence& failed = played.back();
    QString report = QStringLiteral("sequence seed %1 (RELATIONS_MODEL_SEED=%1 "
                                    "RELATIONS_SOAK_SEQUENCES=1 plays it first) from %2: %3\n")
                         .arg(failed.seed)
                         .arg(startName(failed.start), firstReport);
    for (std::size_t before = 0; before < played.size(); ++before) {
        const std::vector<Sequence> tail(
            played.end() - static_cast<std::ptrdiff_t>(before + 1), played.end());
        const Sequence sequence = joined(tail);
        QString shortestReport;
        const auto failsAt = [&](const std::vector<PupilAction>& steps) {
            OpenWindow fresh;
            if (!fresh.waitUntilActive()) {
                qFatal("a new window does not become active");
            }
            return replay(fresh, sequence.start, steps, &shortestReport);
        };
        if (!failsAt(sequence.steps)) {
            continue;
        }
        const std::vector<PupilAction> shortest = testing::shrink(sequence.steps, failsAt);
        failsAt(shortest);
        if (before > 0) {
            report += QStringLiteral("   It fails only after the %1 sequence(s) before it on the "
                                     "same window, from seed %2 on.\n")
                          .arg(before)
                          .arg(tail.front().seed);
        }
        report += shortest.empty()
            ? QStringLiteral("   It fails with no step at all on %1:\n")
                  .arg(startName(sequence.start))
            : QStringLiteral("   Shortest failing sequence, %1 steps from %2:\n")
                  .arg(shortest.size())
                  .arg(startName(sequence.start));
        for (std::size_t i = 0; i < shortest.size(); ++i) {
            report += QStringLiteral("   %1. %2\n").arg(i + 1).arg(testing::describe(shortest[i]));
        }
        return report + QStringLiteral("   ") + shortestReport;
    }
    return report + QStringLiteral("   It does not fail again when replayed on a new window.");
}

}  // namespace

class ModelCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyStepFollowsTheRules_data();
    void everyStepFollowsTheRules();

private:
    int sequences_ = kDefaultSequences;
    quint64 baseSeed_ = kDefaultSeed;
    std::unique_ptr<OpenWindow> window_;
    std::vector<Sequence> played_;  // on window_, in order
    QElapsedTimer clock_;
    int sequencesRun_ = 0;
    qint64 stepsRun_ = 0;
};

void ModelCheckTest::initTestCase()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("RELATIONS_MODEL_SEQUENCES", &ok);
    if (ok && count > 0) {
        sequences_ = count;
    }
    const int soak = qEnvironmentVariableIntValue("RELATIONS_SOAK_SEQUENCES", &ok);
    if (ok && soak > 0) {
        sequences_ = soak;
        baseSeed_ = std::random_device {}();
    }
    const quint64 seed = qEnvironmentVariable("RELATIONS_MODEL_SEED").toULongLong(&ok);
    if (ok) {
        baseSeed_ = seed;
    }
    qInfo("%d sequences from seed %llu", sequences_, baseSeed_);

    window_ = openWindow();
    QVERIFY(window_);
    clock_.start();
}

void ModelCheckTest::cleanupTestCase()
{
    qInfo("%d sequences, %lld steps in %.1f s", sequencesRun_, stepsRun_,
        static_cast<double>(clock_.elapsed()) / 1000.0);
}

void ModelCheckTest::everyStepFollowsTheRules_data()
{
    QTest::addColumn<quint64>("firstSeed");
    QTest::addColumn<int>("count");
    for (int first = 0; first < sequences_; first += kSequencesPerRow) {
        const quint64 seed = baseSeed_ + static_cast<quint64>(first);
        const int count = std::min(kSequencesPerRow, sequences_ - first);
        QTest::addRow("seeds %llu+%d", seed, count) << seed << count;
    }
}

void ModelCheckTest::everyStepFollowsTheRules()
{
    QFETCH(quint64, firstSeed);
    QFETCH(int, count);
    QVERIFY(window_);
    for (int i = 0; i < count; ++i) {
        const Sequence sequence = makeSequence(firstSeed + static_cast<quint64>(i));
        if (sequence.start == PupilModel::Start::NewWindow) {
            window_.reset();
            window_ = openWindow();
            QVERIFY(window_);
            played_.clear();
        }
        played_.push_back(sequence);
        QString report;
        const std::optional<std::size_t> failed
            = replay(*window_, sequence.start, sequence.steps, &report);
        ++sequencesRun_;
        stepsRun_ += static_cast<qint64>(sequence.steps.size());
        if (failed) {
            const QString message = failureReport(played_, report);
            // Shrinking opened windows of its own; the next row needs its own active one.
            window_.reset();
            window_ = openWindow();
            played_.clear();
            QFAIL(qPrintable(message));
        }
    }
}

QTEST_MAIN(ModelCheckTest)
#include "model_check_test.moc"
