// SPDX-License-Identifier: MIT
// Waits for a message box to appear on the desktop, prints its text in UTF-8
// and presses its OK button, as a person reads and closes one: what an
// installer says when it refuses. Exits 1 when none appears in 30 seconds.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kPatienceMs = 30000;
// The static control that holds a message box's text.
constexpr int kMessageText = 0xFFFF;

HWND shownMessageBox()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM result) -> BOOL {
            wchar_t className[8] {};
            GetClassNameW(window, className, 8);
            if (IsWindowVisible(window) && std::wstring(className) == L"#32770"
                && GetDlgItem(window, kMessageText)) {
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
        nullptr, nullptr);
    return bytes;
}

}  // namespace

int main()
{
    HWND box = nullptr;
    for (int waited = 0; !box && waited < kPatienceMs; waited += 100) {
        box = shownMessageBox();
        if (!box)
            Sleep(100);
    }
    if (!box)
        return 1;
    HWND textControl = GetDlgItem(box, kMessageText);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(textControl)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        GetWindowTextW(textControl, text.data(), static_cast<int>(text.size()))));
    const std::string bytes = utf8(text) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
}
