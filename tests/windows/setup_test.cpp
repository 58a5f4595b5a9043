// SPDX-License-Identifier: MIT
// setup.exe as an administrator meets it: its version record, which
// Explorer's Details tab and deployment tools read; then setup.exe and the
// uninstaller with their pages, gone through in the language of Windows (the test runs under a
// Bulgarian and an English one): on every page each heading, text and check
// box shows whole on the screen, no line cut off at the bottom or the right
// and no "&" taken for a keyboard shortcut. The installer's pages are passed
// with Next to the Finish page, whose offer to start the program is taken:
// the program's window opens.
#include <QDeadlineTimer>
#include <QSet>
#include <QTest>

#include <string_view>

#include "exercise/texts.h"
#include "version_record.h"

#include <windows.h>

#ifndef RELATIONS_SETUP
#error "RELATIONS_SETUP, the Windows path of setup.exe, is set by the build"
#endif
#ifndef RELATIONS_VERSION
#error "RELATIONS_VERSION is set by the build"
#endif

namespace {

constexpr int kPatienceMs = 60000;
// NSIS's wizard: its Next button, and the dialog of the page inside it.
constexpr int kNextButton = 1;
const wchar_t* const kDialogClass = L"#32770";
const wchar_t* const kUninstall = L"C:\\Program Files\\relations-exercise\\Uninstall.exe";

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString windowText(HWND window)
{
    wchar_t text[1024] {};
    GetWindowTextW(window, text, 1024);
    return QString::fromWCharArray(text);
}

QString className(HWND window)
{
    wchar_t name[64] {};
    GetClassNameW(window, name, 64);
    return QString::fromWCharArray(name);
}

// The shown top-level windows whose caption holds PART, or all of them.
QList<HWND> shownWindows(const QString& part = QString())
{
    struct Search {
        QString part;
        QList<HWND> found;
    } search {part, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            if (IsWindowVisible(window) && windowText(window).contains(search->part))
                search->found.append(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND shownWizard()
{
    for (HWND window : shownWindows()) {
        if (className(window) == QString::fromWCharArray(kDialogClass))
            return window;
    }
    return nullptr;
}

HWND shownPage(HWND wizard)
{
    HWND page = nullptr;
    while ((page = FindWindowExW(wizard, page, kDialogClass, nullptr))) {
        if (IsWindowVisible(page))
            return page;
    }
    return nullptr;
}

// What tells one page from the next, since a new page's window may take the
// handle of the one before it: which controls it is made of, shown or not.
QString pageSignature(HWND page)
{
    QStringList controls;
    EnumChildWindows(
        page,
        [](HWND control, LPARAM data) -> BOOL {
            reinterpret_cast<QStringList*>(data)->append(
                QStringLiteral("%1 %2").arg(GetDlgCtrlID(control)).arg(className(control)));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    controls.sort();
    return controls.join(QChar(','));
}

QList<HWND> shownControls(HWND wizard)
{
    QList<HWND> controls;
    EnumChildWindows(
        wizard,
        [](HWND control, LPARAM data) -> BOOL {
            if (IsWindowVisible(control))
                reinterpret_cast<QList<HWND>*>(data)->append(control);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// What the wizard shows: its page, and the text and state of each control.
QString pageState(HWND wizard)
{
    QString state = pageSignature(shownPage(wizard));
    for (HWND control : shownControls(wizard))
        state += QStringLiteral("|%1 %2").arg(windowText(control)).arg(IsWindowEnabled(control));
    return state;
}

// The control as the screen shows it, pixel by pixel. (The texts cannot be
// measured in their fonts instead: a font's handle is its own program's.)
class Shown {
public:
    explicit Shown(HWND control)
        : screen_(GetDC(nullptr))
        , memory_(CreateCompatibleDC(screen_))
    {
        RECT client {};
        GetClientRect(control, &client);
        POINT origin {0, 0};
        ClientToScreen(control, &origin);
        width_ = client.right;
        height_ = client.bottom;
        bitmap_ = CreateCompatibleBitmap(screen_, width_, height_);
        before_ = SelectObject(memory_, bitmap_);
        BitBlt(memory_, 0, 0, width_, height_, screen_, origin.x, origin.y, SRCCOPY);
    }
    ~Shown()
    {
        SelectObject(memory_, before_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
        ReleaseDC(nullptr, screen_);
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

    // Whether the pixels from (x, y), COUNT steps of (dx, dy), are of one colour.
    [[nodiscard]] bool plain(int x, int y, int dx, int dy, int count) const
    {
        const COLORREF first = GetPixel(memory_, x, y);
        for (int step = 1; step < count; ++step) {
            if (GetPixel(memory_, x + step * dx, y + step * dy) != first)
                return false;
        }
        return true;
    }
    [[nodiscard]] bool blank() const
    {
        for (int y = 0; y < height_; ++y) {
            if (!plain(0, y, 1, 0, width_) || GetPixel(memory_, 0, y) != GetPixel(memory_, 0, 0))
                return false;
        }
        return true;
    }
    [[nodiscard]] bool rowPlain(int y) const { return plain(0, y, 1, 0, width_); }
    [[nodiscard]] bool rightColumnPlain() const { return plain(width_ - 1, 0, 0, 1, height_); }
    [[nodiscard]] int height() const { return height_; }

private:
    HDC screen_ = nullptr;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ before_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Whether the text's last line is cut off by the bottom edge: it reaches the
// edge and is lower than the first line. (A line that fits may touch the
// edge with its descenders, but is whole.)
bool lastLineCut(const Shown& shown)
{
    const int bottom = shown.height() - 1;
    if (shown.rowPlain(bottom))
        return false;
    int top = 0;
    while (top < bottom && shown.rowPlain(top))
        ++top;
    int firstLineEnd = top;
    while (firstLineEnd <= bottom && !shown.rowPlain(firstLineEnd))
        ++firstLineEnd;
    int lastLineStart = bottom;
    while (lastLineStart > 0 && !shown.rowPlain(lastLineStart - 1))
        --lastLineStart;
    return bottom + 1 - lastLineStart < firstLineEnd - top;
}

// What is wrong with how the control shows its text, or nothing: not shown
// at all, cut off at the bottom, or, on one line, at the right.
QString textProblem(HWND control)
{
    const QString text = windowText(control);
    if (text.isEmpty())
        return QString();
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    bool singleLine = false;
    if (className(control) == QLatin1String("Static")) {
        switch (style & SS_TYPEMASK) {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
            break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            singleLine = true;
            break;
        default:  // a picture or a frame
            return QString();
        }
        if (!(style & SS_NOPREFIX)
            && QString(text).remove(QLatin1String("&&")).contains(QChar('&')))
            return QStringLiteral("\"%1\" shows an & as a keyboard shortcut").arg(text);
    } else if (className(control) == QLatin1String("Button")
        && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        singleLine = true;
    } else {
        return QString();
    }
    const Shown shown(control);
    if (shown.blank())
        return QStringLiteral("\"%1\" is not shown").arg(text);
    if (lastLineCut(shown))
        return QStringLiteral("\"%1\" is cut off at the bottom").arg(text);
    if (singleLine && !shown.rightColumnPlain())
        return QStringLiteral("\"%1\" is cut off at the right").arg(text);
    return QString();
}

}  // namespace

class SetupTest : public QObject {
    Q_OBJECT

private slots:
    void versionRecordNamesTheInstaller();
    void installerPagesShowTheirTextsWhole();
    void uninstallerPagesShowTheirTextsWhole();

private:
    enum class Wizard { installer, uninstaller };
    void run(const QString& program, Wizard wizardOf);
    void goThroughPages(HANDLE process, Wizard wizardOf);
    void checkPage(HWND wizard, int number);

    QSet<QString> problems_;
    int pages_ = 0;
    bool finishOffersToStart_ = false;
};

void SetupTest::run(const QString& program, Wizard wizardOf)
{
    pages_ = 0;
    problems_.clear();
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    QString commandLine = QStringLiteral("\"%1\"").arg(program);
    QVERIFY2(CreateProcessW(reinterpret_cast<const wchar_t*>(program.utf16()),
                 reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE, 0,
                 nullptr, nullptr, &startup, &process),
        qUtf8Printable(program));
    goThroughPages(process.hProcess, wizardOf);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// Each page is checked, then Next pressed, until the wizard ends.
void SetupTest::goThroughPages(HANDLE process, Wizard wizardOf)
{
    const QDeadlineTimer patience(kPatienceMs);
    const auto running = [&] {
        return WaitForSingleObject(process, 50) == WAIT_TIMEOUT && !patience.hasExpired();
    };
    HWND lastPage = nullptr;
    QString lastSignature;
    while (running()) {
        HWND wizard = shownWizard();
        HWND page = wizard ? shownPage(wizard) : nullptr;
        if (!page || (page == lastPage && pageSignature(page) == lastSignature))
            continue;
        lastPage = page;
        lastSignature = pageSignature(page);
        ++pages_;
        HWND next = GetDlgItem(wizard, kNextButton);
        // Half a second without a change.
        const auto settle = [&] {
            QString state = pageState(wizard);
            for (int still = 0; still < 10 && running(); ++still) {
                const QString now = pageState(wizard);
                if (now != state)
                    still = 0;
                state = now;
            }
        };
        // The installer's page of the installing is checked while it works,
        // and goes on by itself; the uninstaller's, its last, once it is done
        // and waits for Close. Any other page once it has settled.
        if (FindWindowExW(page, nullptr, L"msctls_progress32", nullptr)) {
            if (wizardOf == Wizard::installer) {
                QTest::qSleep(200);
                if (!IsWindowEnabled(next))
                    checkPage(wizard, pages_);
                continue;
            }
            while (!IsWindowEnabled(next) && running()) { }
            settle();
            checkPage(wizard, pages_);
        } else {
            settle();
            checkPage(wizard, pages_);
            while (!IsWindowEnabled(next) && running()) { }
        }
        // The Finish page's offer to start the program, taken as it stands.
        HWND offer = nullptr;
        while ((offer = FindWindowExW(page, offer, L"Button", nullptr))) {
            if ((static_cast<DWORD>(GetWindowLongW(offer, GWL_STYLE)) & BS_TYPEMASK)
                == BS_AUTOCHECKBOX)
                finishOffersToStart_ = SendMessageW(offer, BM_GETCHECK, 0, 0) == BST_CHECKED;
        }
        PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(kNextButton, BN_CLICKED),
            reinterpret_cast<LPARAM>(next));
    }
    DWORD status = 1;
    GetExitCodeProcess(process, &status);
    QCOMPARE(status, DWORD(0));
}

void SetupTest::checkPage(HWND wizard, int number)
{
    for (HWND control : shownControls(wizard)) {
        const QString problem = textProblem(control);
        if (!problem.isEmpty())
            problems_.insert(QStringLiteral("page %1: %2").arg(number).arg(problem));
    }
}

void SetupTest::versionRecordNamesTheInstaller()
{
    const VersionRecord record = VersionRecord::of(QStringLiteral(RELATIONS_SETUP));
    const VS_FIXEDFILEINFO* fixed = record.fixed();
    QVERIFY2(fixed, "setup.exe has no version record");
    const QStringList numbers = QStringLiteral(RELATIONS_VERSION).split(QChar('.'));
    QCOMPARE(
        fixed->dwFileVersionMS, DWORD(numbers.value(0).toUInt() << 16 | numbers.value(1).toUInt()));
    QCOMPARE(fixed->dwFileVersionLS, DWORD(0));
    const QString title = QStringLiteral("Видове релации в база данни");
    QCOMPARE(record.string(QStringLiteral("ProductName")), title);
    QCOMPARE(record.string(QStringLiteral("ProductVersion")), QStringLiteral(RELATIONS_VERSION));
    QCOMPARE(record.string(QStringLiteral("FileVersion")), QStringLiteral(RELATIONS_VERSION));
    QVERIFY2(record.string(QStringLiteral("FileDescription")).contains(title),
        qUtf8Printable(record.string(QStringLiteral("FileDescription"))));
}

void SetupTest::installerPagesShowTheirTextsWhole()
{
    run(QStringLiteral(RELATIONS_SETUP), Wizard::installer);
    if (QTest::currentTestFailed())
        return;

    // Welcome, licence, folder, installing, Finish.
    QCOMPARE(pages_, 5);
    QVERIFY2(finishOffersToStart_, "the Finish page does not offer to start the program");
    const QString caption = fromUtf8(exercise::kCaptionSuffix);
    const QDeadlineTimer patience(kPatienceMs);
    while (shownWindows(caption).isEmpty() && !patience.hasExpired())
        QTest::qSleep(100);
    const QList<HWND> programs = shownWindows(caption);
    QCOMPARE(programs.size(), 1);
    // Closed, so that the uninstaller finds its file free.
    PostMessageW(programs.first(), WM_CLOSE, 0, 0);
    while (!shownWindows(caption).isEmpty() && !patience.hasExpired())
        QTest::qSleep(100);
    QVERIFY2(problems_.isEmpty(), qUtf8Printable(problems_.values().join(QChar('\n'))));
}

void SetupTest::uninstallerPagesShowTheirTextsWhole()
{
    run(QString::fromWCharArray(kUninstall), Wizard::uninstaller);
    if (QTest::currentTestFailed())
        return;

    // Confirm, uninstalling.
    QCOMPARE(pages_, 2);
    QCOMPARE(GetFileAttributesW(kUninstall), INVALID_FILE_ATTRIBUTES);
    QVERIFY2(problems_.isEmpty(), qUtf8Printable(problems_.values().join(QChar('\n'))));
}

QTEST_GUILESS_MAIN(SetupTest)
#include "setup_test.moc"
