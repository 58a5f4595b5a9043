// SPDX-License-Identifier: MIT
// The start-up baseline for MainForm's own machinery: the same controls built
// the plain way (plain_form.h), ending at its first frame.
#include <QApplication>

#include "first_frame.h"
#include "plain_form.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    bench::PlainForm form;
    bench::quitAfterFirstFrame(form);
    form.show();
    return QApplication::exec();
}
