// SPDX-License-Identifier: MIT
// Uninstall.exe, which the installer puts beside the program: it runs the
// uninstaller that NSIS made, from a copy in the temporary folder, and waits
// for it, so that "Uninstall.exe /S" returns only when everything is gone.
// Started from its own folder, NSIS's uninstaller hands over to such a copy
// itself and returns at once; started in place ("_?="), it cannot remove its
// own file, which it keeps open. No running program can delete its own file,
// but this one, which holds nothing open, can move it out of the way.
#include <windows.h>

#include <string>

#ifndef RELATIONS_UNINSTALLER
#error "RELATIONS_UNINSTALLER, the file name of NSIS's uninstaller, is set by the build"
#endif

namespace {

std::wstring ownPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// What follows the program's own name on its command line.
const wchar_t* arguments()
{
    const wchar_t* at = GetCommandLineW();
    if (*at == L'"') {
        do
            ++at;
        while (*at && *at != L'"');
        if (*at)
            ++at;
    } else {
        while (*at && *at != L' ' && *at != L'\t')
            ++at;
    }
    while (*at == L' ' || *at == L'\t')
        ++at;
    return at;
}

// A file of this run in the temporary folder.
std::wstring temporaryFile(const wchar_t* suffix)
{
    wchar_t folder[MAX_PATH + 1] {};
    GetTempPathW(MAX_PATH + 1, folder);
    return folder + std::to_wstring(GetCurrentProcessId()) + suffix;
}

// Now, or when Windows next starts.
void removeFile(const std::wstring& path)
{
    if (!DeleteFileW(path.c_str()))
        MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const std::wstring self = ownPath();
    const std::wstring folder = self.substr(0, self.rfind(L'\\'));
    const std::wstring uninstaller = folder + L"\\" RELATIONS_UNINSTALLER;
    const std::wstring copy = temporaryFile(L"-" RELATIONS_UNINSTALLER);
    if (!CopyFileW(uninstaller.c_str(), copy.c_str(), FALSE))
        return 2;

    // "_?=", which must come last, makes NSIS's uninstaller work where it is
    // on the folder given.
    std::wstring commandLine = L"\"" + copy + L"\" " + arguments() + L" _?=" + folder;
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    DWORD status = 2;
    if (CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
            nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    removeFile(copy);

    // Everything else is removed (the uninstaller, which removes itself last,
    // is gone): this file leaves the folder, and the empty folder goes.
    if (status == 0 && GetFileAttributesW(uninstaller.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const std::wstring moved = temporaryFile(L"-Uninstall.exe");
        if (MoveFileExW(self.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING))
            removeFile(moved);
        RemoveDirectoryW(folder.c_str());
    }
    return static_cast<int>(status);
}
