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

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "click_cycle.h"
#include "exercise/exercise.h"
#include "stats.h"
#include "window/main_form.h"
#include "window/translations.h"

namespace {

using bench::control;
using bench::shownVerdict;
using bench::toQString;

// For each kind: choose it, tick its example, untick, tick again, then clear.
std::vector<bench::Step> mainFormSteps(const window::MainForm& form)
{
    std::vector<bench::Step> steps;
    for (std::size_t i = 0; i < exercise::kKindCount; ++i) {
        auto* option = control<QRadioButton>(form, exercise::kRelationKinds[i]);
        auto* example = control<QCheckBox>(form, exercise::kExamples[i]);
        steps.push_back({option, shownVerdict(false, i)});
        steps.push_back({example, shownVerdict(true, i)});
        steps.push_back({example, shownVerdict(false, i)});
        steps.push_back({example, shownVerdict(true, i)});
        steps.push_back({control<QPushButton>(form, exercise::kClearCaption), QString()});
    }
    return steps;
}

// Qt's own floor for the same job: a check box whose click sets a text box.
class BareWindow : public QWidget {
public:
    explicit BareWindow(const window::MainForm& form)
    {
        setFixedSize(form.size());
        setFont(form.font());
        const auto* example = control<QCheckBox>(form, exercise::kExamples[0]);
        auto* box = new QPlainTextEdit(this);
        box->setReadOnly(true);
        box->setGeometry(bench::answerBox(form)->geometry());
        checkBox_ = new QCheckBox(toQString(exercise::kExamples[0]), this);
        checkBox_->setGeometry(example->geometry());
        connect(checkBox_, &QCheckBox::clicked, this,
            [box](bool on) { box->setPlainText(shownVerdict(on, 0)); });
    }

    std::vector<bench::Step> steps() const
    {
        return {{checkBox_, shownVerdict(true, 0)}, {checkBox_, shownVerdict(false, 0)}};
    }

private:
    QCheckBox* checkBox_ = nullptr;
};

void printClicks(const std::string& heading, const std::vector<double>& baseline,
    const std::vector<double>& measured, std::optional<double> ratioTarget)
{
    bench::printHeading(heading.c_str());
    bench::printFigure("bare check box (baseline), median", bench::median(baseline), "us");
    bench::printFigure("bare check box (baseline), p99", bench::percentile(baseline, 0.99), "us");
    bench::printFigure("MainForm, median", bench::median(measured), "us");
    bench::printFigure("MainForm, p99", bench::percentile(measured, 0.99), "us");
    bench::printFigure("ratio of medians MainForm / bare",
        bench::median(measured) / bench::median(baseline), "x", ratioTarget);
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

        bench::ClickCycle measured(form, mainFormSteps(form));
        bench::ClickCycle baseline(bare, bare.steps());
        bench::takeTurns(measured, baseline, clicks,
            [](QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); });

        const std::string where = ", " + QApplication::platformName().toStdString() + " platform, "
            + std::to_string(measured.toText.size()) + " clicks each";
        printClicks("One click, mouse event to new text in the box" + where, baseline.toText,
            measured.toText, 1.00);
        printClicks("One click, mouse event to the repainted window (no target)" + where,
            baseline.toFrame, measured.toFrame, std::nullopt);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
