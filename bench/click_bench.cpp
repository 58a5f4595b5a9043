// SPDX-License-Identifier: MIT
// The cost of one pupil click on the real main window, from the mouse event to
// the text box holding the new text, against a bare check box that fills a
// bare text box. Every click changes the text, and each is checked.
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exercise/exercise.h"
#include "stats.h"
#include "window/main_form.h"
#include "window/text_box.h"
#include "window/to_qstring.h"
#include "window/translations.h"

namespace {

using Clock = std::chrono::steady_clock;
using window::toQString;

struct Step {
    QWidget* control;
    QString expected;
};

// Walks a cycle of clicks round and round, timing each.
class Clicker {
public:
    Clicker(std::vector<Step> cycle, std::function<QString()> readText)
        : cycle_(std::move(cycle))
        , readText_(std::move(readText))
    {
    }

    std::size_t cycleLength() const { return cycle_.size(); }

    void click(bool record)
    {
        const Step& step = cycle_[next_];
        next_ = (next_ + 1) % cycle_.size();
        const Clock::time_point pressed = Clock::now();
        QTest::mouseClick(step.control, Qt::LeftButton);
        const Clock::time_point textSet = Clock::now();
        // The repaint the click asked for, as the event loop would run it next.
        QCoreApplication::processEvents();
        const Clock::time_point repainted = Clock::now();
        if (readText_() != step.expected) {
            throw std::runtime_error("a click on " + step.control->objectName().toStdString()
                + " left the text box holding " + readText_().toStdString());
        }
        if (record) {
            toText.push_back(std::chrono::duration<double, std::micro>(textSet - pressed).count());
            toFrame.push_back(
                std::chrono::duration<double, std::micro>(repainted - pressed).count());
        }
    }

    std::vector<double> toText;
    std::vector<double> toFrame;

private:
    std::vector<Step> cycle_;
    std::function<QString()> readText_;
    std::size_t next_ = 0;
};

// The control that shows this caption, found as a pupil finds it.
template <typename Control> Control* control(const QWidget& form, std::string_view caption)
{
    const QString text = toQString(caption);
    for (auto* found : form.findChildren<Control*>()) {
        if (found->text() == text) {
            return found;
        }
    }
    throw std::runtime_error("no control showing " + text.toStdString());
}

template <typename Control> Control* onlyControl(const QWidget& form)
{
    const QList<Control*> found = form.findChildren<Control*>();
    if (found.size() != 1) {
        throw std::runtime_error("not exactly one control of the kind asked for");
    }
    return found.front();
}

// For each kind: choose it, tick its example, untick, tick again, then clear.
Clicker mainFormClicker(window::MainForm& form)
{
    const QString wrong = toQString(exercise::kVerdictWrong);
    const QString lineBreak = QStringLiteral("\r\n");
    std::vector<Step> cycle;
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        auto* option = control<QRadioButton>(form, exercise::kRelationKinds[i]);
        auto* example = control<QCheckBox>(form, exercise::kExamples[i]);
        const QString right = toQString(exercise::kVerdictRight) + lineBreak
            + toQString(exercise::kDefinitions[i]) + lineBreak;
        cycle.push_back({option, wrong});
        cycle.push_back({example, right});
        cycle.push_back({example, wrong});
        cycle.push_back({example, right});
        cycle.push_back({control<QPushButton>(form, exercise::kClearCaption), QString()});
    }
    auto* box = onlyControl<window::TextBox>(form);
    return Clicker(std::move(cycle), [box] { return box->text(); });
}

// Qt's own floor for the same job: a check box whose click sets a text box.
class BareWindow : public QWidget {
public:
    explicit BareWindow(const window::MainForm& form)
    {
        setFixedSize(form.size());
        setFont(form.font());
        const auto* example = control<QCheckBox>(form, exercise::kExamples[0]);
        const auto* formBox = onlyControl<window::TextBox>(form);
        box_ = new QPlainTextEdit(this);
        box_->setReadOnly(true);
        box_->setGeometry(formBox->geometry());
        checkBox_ = new QCheckBox(toQString(exercise::kExamples[0]), this);
        checkBox_->setGeometry(example->geometry());
        connect(checkBox_, &QCheckBox::clicked, this,
            [this](bool on) { box_->setPlainText(on ? right() : wrong()); });
    }

    static QString wrong() { return toQString(exercise::kVerdictWrong); }
    static QString right()
    {
        return toQString(exercise::kVerdictRight) + QLatin1Char('\n')
            + toQString(exercise::kDefinitions[0]) + QLatin1Char('\n');
    }

    Clicker clicker()
    {
        return Clicker(
            {{checkBox_, right()}, {checkBox_, wrong()}}, [this] { return box_->toPlainText(); });
    }

private:
    QCheckBox* checkBox_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
};

void printClicks(const char* heading, const std::vector<double>& baseline,
    const std::vector<double>& measured, std::optional<double> p99Target)
{
    bench::printHeading(heading);
    bench::printFigure("bare check box (baseline), median", bench::median(baseline), "us");
    bench::printFigure("bare check box (baseline), p99", bench::percentile(baseline, 0.99), "us");
    bench::printFigure("MainForm, median", bench::median(measured), "us");
    bench::printFigure("MainForm, p99", bench::percentile(measured, 0.99), "us", p99Target);
    bench::printFigure(
        "ratio of medians MainForm / bare", bench::median(measured) / bench::median(baseline), "x");
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 3000;
    window::installBulgarianTranslations(app);

    try {
        window::MainForm form;
        form.show();
        BareWindow bare(form);
        bare.show();
        if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitForWindowExposed(&bare)) {
            throw std::runtime_error("the windows were never shown");
        }

        Clicker measured = mainFormClicker(form);
        Clicker baseline = bare.clicker();
        const std::size_t block = measured.cycleLength();
        for (std::size_t i = 0; i < block; ++i) {
            measured.click(false);
            baseline.click(false);
        }
        // Blocks of one whole cycle each, taking turns, so both see the same machine.
        for (int done = 0; done < clicks; done += static_cast<int>(block)) {
            for (std::size_t i = 0; i < block; ++i) {
                measured.click(true);
            }
            for (std::size_t i = 0; i < block; ++i) {
                baseline.click(true);
            }
        }

        const std::string platform = QApplication::platformName().toStdString();
        const std::string count = std::to_string(measured.toText.size());
        std::string heading = "One click, mouse event to new text in the box, " + platform
            + " platform, " + count + " clicks each";
        printClicks(heading.c_str(), baseline.toText, measured.toText, 200.0);
        heading = "One click, mouse event to the repainted window (no target), " + platform
            + " platform, " + count + " clicks each";
        printClicks(heading.c_str(), baseline.toFrame, measured.toFrame, std::nullopt);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
