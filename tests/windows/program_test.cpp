// SPDX-License-Identifier: MIT
// The Windows program itself, started as a teacher starts it and driven from
// outside as a pupil drives it, through Windows' own functions: the window's
// caption and client area, clicks of the mouse on a kind and an example, the
// answer read back by selecting and copying it, and the exit status on
// closing. Then the version record and the icon of the file, read as
// Windows Explorer reads them. RELATIONS_PROGRAM names another copy of the
// program to drive (an installed one).
#include <QDeadlineTimer>
#include <QTest>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "exercise/texts.h"
#include "version_record.h"
#include "window/layout_in_qt.h"

#include <windows.h>

#ifndef RELATIONS_EXECUTABLE
#error "RELATIONS_EXECUTABLE is set by the build"
#endif
#ifndef RELATIONS_SITE_ADDRESS
#error "RELATIONS_SITE_ADDRESS is set by the build"
#endif
#ifndef RELATIONS_VERSION
#error "RELATIONS_VERSION is set by the build"
#endif

namespace {

constexpr int kPatienceMs = 30000;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

QString program()
{
    const QString named = qEnvironmentVariable("RELATIONS_PROGRAM");
    return named.isEmpty() ? QStringLiteral(RELATIONS_EXECUTABLE) : named;
}

// The centre of the caption's first letters, in client coordinates: what a
// pupil aims at on a kind or an example.
POINT captionOf(std::string_view name, int index)
{
    for (const exercise::ControlRow& row : exercise::kControls) {
        if (row.name == name && row.index == index) {
            const QRect area = window::toPixels(row.rect);
            return {area.left() + 40, area.center().y()};
        }
    }
    qFatal("no control %s(%d) in the layout", name.data(), index);
}

POINT insideTheTextBox()
{
    for (const exercise::ControlRow& row : exercise::kControls) {
        if (row.kind == exercise::ControlKind::TextBox) {
            const QRect area = window::toPixels(row.rect);
            return {area.left() + 20, area.top() + 10};
        }
    }
    qFatal("no text box in the layout");
}

// Keys typed in one batch reach the program in this order.
void send(std::initializer_list<INPUT> inputs)
{
    std::vector<INPUT> batch(inputs);
    QCOMPARE(SendInput(static_cast<UINT>(batch.size()), batch.data(), sizeof(INPUT)),
        static_cast<UINT>(batch.size()));
}

INPUT key(WORD virtualKey, bool down)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

// The icon group of the file, as resources store it.
#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct IconGroup {
    WORD reserved;
    WORD type;
    WORD count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

// The program file, loaded as data, and its icon group: the lowest-numbered
// one, which Windows shows as the program's icon.
struct ProgramIcons {
    static constexpr DWORD kAsData = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
    ProgramIcons()
        : file(LoadLibraryExW(wide(program()), nullptr, kAsData))
    {
        HRSRC resource
            = file ? FindResourceW(file, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) : nullptr;
        if (resource) {
            group = static_cast<IconGroup*>(LockResource(LoadResource(file, resource)));
        }
    }
    ~ProgramIcons()
    {
        if (file) {
            FreeLibrary(file);
        }
    }
    ProgramIcons(const ProgramIcons&) = delete;
    ProgramIcons& operator=(const ProgramIcons&) = delete;

    HMODULE file;
    IconGroup* group = nullptr;
};

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowShowsItsCaptionAndClientArea();
    void clicksGiveTheVerdict_data();
    void clicksGiveTheVerdict();
    void closingEndsWithStatusZero();
    void versionRecordSaysTheVersion();
    void iconIsThe256ColourDrawingWithItsMask();
    void iconHasTheSizeOfEachView_data();
    void iconHasTheSizeOfEachView();
    void cleanupTestCase();

private:
    void click(POINT client);
    QString copiedAnswer();

    PROCESS_INFORMATION process_ {};
    HWND window_ = nullptr;
};

void ProgramTest::initTestCase()
{
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    QString commandLine = QStringLiteral("\"%1\"").arg(program());
    QVERIFY2(CreateProcessW(wide(program()), reinterpret_cast<wchar_t*>(commandLine.data()),
                 nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_),
        qPrintable(program()));
    WaitForInputIdle(process_.hProcess, kPatienceMs);

    // Its one shown top-level window.
    const QDeadlineTimer patience(kPatienceMs);
    while (!window_ && !patience.hasExpired()) {
        EnumWindows(
            [](HWND window, LPARAM self) -> BOOL {
                auto* test = reinterpret_cast<ProgramTest*>(self);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == test->process_.dwProcessId && IsWindowVisible(window)) {
                    test->window_ = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
        QTest::qSleep(50);
    }
    QVERIFY2(window_, "the program shows no window");
    SetForegroundWindow(window_);
}

void ProgramTest::windowShowsItsCaptionAndClientArea()
{
    RECT client {};
    QVERIFY(GetClientRect(window_, &client));
    const QRect area = window::toPixels(exercise::kClientArea);
    QCOMPARE(client.right - client.left, area.width());
    QCOMPARE(client.bottom - client.top, area.height());

    wchar_t caption[256] {};
    GetWindowTextW(window_, caption, 256);
    QCOMPARE(QString::fromWCharArray(caption),
        QStringLiteral(RELATIONS_SITE_ADDRESS "  ") + fromUtf8(exercise::kCaptionSuffix));
}

void ProgramTest::clicksGiveTheVerdict_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("example");
    QTest::addColumn<QString>("answer");
    const QString lineBreak = QStringLiteral("\r\n");
    for (int i = 0; i < static_cast<int>(exercise::kKindCount); ++i) {
        QTest::addRow("kind %d with its example", i) << i << i
                                                     << fromUtf8(exercise::kVerdictRight)
                + lineBreak + fromUtf8(exercise::kDefinitions.at(i)) + lineBreak;
    }
    QTest::newRow("one-to-one with the speaker at a rally")
        << 0 << 1 << fromUtf8(exercise::kVerdictWrong);
}

// Each row chooses its kind, ticks its example, reads the answer, and ticks
// the example off again, so that the next row starts with no example.
void ProgramTest::clicksGiveTheVerdict()
{
    QFETCH(int, kind);
    QFETCH(int, example);
    QFETCH(QString, answer);
    click(captionOf("Option1", kind));
    click(captionOf("Check1", example));
    QCOMPARE(copiedAnswer(), answer);
    click(captionOf("Check1", example));
    QCOMPARE(copiedAnswer(), fromUtf8(exercise::kVerdictWrong));
}

void ProgramTest::closingEndsWithStatusZero()
{
    QVERIFY(PostMessageW(window_, WM_CLOSE, 0, 0));
    QCOMPARE(WaitForSingleObject(process_.hProcess, kPatienceMs), WAIT_OBJECT_0);
    DWORD status = 1;
    QVERIFY(GetExitCodeProcess(process_.hProcess, &status));
    QCOMPARE(status, DWORD(0));
}

void ProgramTest::versionRecordSaysTheVersion()
{
    const VersionRecord record = VersionRecord::of(program());
    const VS_FIXEDFILEINFO* fixed = record.fixed();
    QVERIFY(fixed);
    QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
    const QStringList numbers = QStringLiteral(RELATIONS_VERSION).split(QChar('.'));
    const auto most = DWORD(numbers.value(0).toUInt() << 16 | numbers.value(1).toUInt());
    QCOMPARE(fixed->dwFileVersionMS, most);
    QCOMPARE(fixed->dwFileVersionLS, DWORD(0));
    QCOMPARE(fixed->dwProductVersionMS, most);
    QCOMPARE(fixed->dwProductVersionLS, DWORD(0));
    QCOMPARE(record.string(QStringLiteral("FileVersion")), QStringLiteral(RELATIONS_VERSION));
    QCOMPARE(record.string(QStringLiteral("ProductVersion")), QStringLiteral(RELATIONS_VERSION));
    QCOMPARE(record.string(QStringLiteral("ProductName")),
        QStringLiteral("Видове релации в база данни"));
}

// The program's icon is its lowest-numbered icon group; at 32 x 32 Windows
// takes the 256-colour bitmap, whose AND mask makes the corners see-through.
void ProgramTest::iconIsThe256ColourDrawingWithItsMask()
{
    const ProgramIcons icons;
    HMODULE file = icons.file;
    IconGroup* group = icons.group;
    QVERIFY(group && group->count >= 1);
    QCOMPARE(int(group->entries[0].width), 32);
    QCOMPARE(int(group->entries[0].height), 32);
    QCOMPARE(int(group->entries[0].bitCount), 8);

    const int chosen = LookupIconIdFromDirectoryEx(
        reinterpret_cast<PBYTE>(group), TRUE, 32, 32, LR_DEFAULTCOLOR);
    QCOMPARE(chosen, int(group->entries[0].id));
    HRSRC iconResource = FindResourceW(file, MAKEINTRESOURCEW(chosen), MAKEINTRESOURCEW(3));
    QVERIFY(iconResource);
    auto* bits = static_cast<PBYTE>(LockResource(LoadResource(file, iconResource)));
    const DWORD bytes = SizeofResource(file, iconResource);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bits);
    QCOMPARE(int(header->biBitCount), 8);
    QCOMPARE(int(header->biHeight), 64);  // the colour rows and the mask rows

    HICON icon = CreateIconFromResourceEx(bits, bytes, TRUE, 0x00030000, 32, 32, LR_DEFAULTCOLOR);
    QVERIFY(icon);
    ICONINFO info {};
    QVERIFY(GetIconInfo(icon, &info));
    QVERIFY(info.hbmColor && info.hbmMask);

    // Drawn on white, a see-through corner stays white; the middle does not.
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 32, 32);
    SelectObject(canvas, picture);
    RECT all {0, 0, 32, 32};
    FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    QVERIFY(DrawIconEx(canvas, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
    const COLORREF corner = GetPixel(canvas, 0, 0);
    const COLORREF middle = GetPixel(canvas, 16, 16);
    DeleteDC(canvas);
    ReleaseDC(nullptr, screen);
    DeleteObject(picture);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    QCOMPARE(corner, RGB(255, 255, 255));
    QVERIFY(middle != RGB(255, 255, 255));
}

void ProgramTest::iconHasTheSizeOfEachView_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("16 x 16: lists and title bars") << 16;
    QTest::newRow("32 x 32: the taskbar") << 32;
    QTest::newRow("48 x 48: the desktop and medium icons") << 48;
    QTest::newRow("64 x 64: the same at 133 %") << 64;
    QTest::newRow("256 x 256: extra large icons") << 256;
}

// The entry that Windows picks for a view is one drawn at the view's size,
// which it shows without scaling.
void ProgramTest::iconHasTheSizeOfEachView()
{
    QFETCH(int, side);
    const ProgramIcons icons;
    IconGroup* group = icons.group;
    QVERIFY(group);
    const int chosen = LookupIconIdFromDirectoryEx(
        reinterpret_cast<PBYTE>(group), TRUE, side, side, LR_DEFAULTCOLOR);
    int chosenSide = 0;
    for (int i = 0; i < group->count; ++i) {
        if (group->entries[i].id == chosen)
            chosenSide = group->entries[i].width == 0 ? 256 : group->entries[i].width;
    }
    QCOMPARE(chosenSide, side);
}

void ProgramTest::cleanupTestCase()
{
    if (process_.hProcess) {
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
}

// The messages of a click, sent to the window, which has them in its queue
// when this returns; keys typed later come after them.
void ProgramTest::click(POINT client)
{
    const LPARAM where = MAKELPARAM(client.x, client.y);
    SendMessageW(window_, WM_MOUSEMOVE, 0, where);
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageW(window_, WM_LBUTTONUP, 0, where);
}

// Selects the whole text box and copies it, as a pupil does with Ctrl+A and
// Ctrl+C, and reads what the clipboard then holds once the copy has reached
// it. The program takes its input in order, so the copy comes after every
// click before it.
QString ProgramTest::copiedAnswer()
{
    const DWORD before = GetClipboardSequenceNumber();
    click(insideTheTextBox());
    send({key(VK_CONTROL, true), key('A', true), key('A', false), key('C', true), key('C', false),
        key(VK_CONTROL, false)});
    const QDeadlineTimer patience(kPatienceMs);
    while (GetClipboardSequenceNumber() == before && !patience.hasExpired())
        QTest::qSleep(20);

    QString text = QStringLiteral("(nothing copied)");
    while (!OpenClipboard(nullptr) && !patience.hasExpired())
        QTest::qSleep(20);
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = QString::fromWCharArray(static_cast<const wchar_t*>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
