// SPDX-License-Identifier: MIT
// Start-up of the Windows edition under Wine: each program is started RUNS
// times, in turn, and timed from just before it is created until it has
// exited, which it does right after its first painted frame. Prints the
// medians and the ratio of the main window to the empty window.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double startOnce(const std::wstring& program)
{
    LARGE_INTEGER frequency {};
    LARGE_INTEGER start {};
    LARGE_INTEGER end {};
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    // The programs' own lines (the time stamp of the frame, Wine's notes on
    // Qt's calls) would only interleave with the figures.
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process {};
    std::wstring commandLine = L"\"" + program + L"\"";
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
            nullptr, &startup, &process)) {
        std::fprintf(stderr, "cannot start %ls\n", program.c_str());
        std::exit(1);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    QueryPerformanceCounter(&end);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (status != 0) {
        std::fprintf(stderr, "%ls ended with status %lu\n", program.c_str(), status);
        std::exit(1);
    }
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart)
        / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench-startup-windows RUNS EMPTY_WINDOW MAIN_FORM\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    const std::wstring programs[] = {argv[2], argv[3]};
    std::vector<double> times[2];
    for (const std::wstring& program : programs)
        startOnce(program);  // warms Wine's caches
    for (int i = 0; i < runs; ++i) {
        // Rotating which goes first spreads any drift of the machine evenly.
        for (int k = 0; k < 2; ++k)
            times[(k + i) % 2].push_back(startOnce(programs[(k + i) % 2]));
    }
    const double empty = median(times[0]);
    const double form = median(times[1]);
    std::printf(
        "Windows edition under Wine, medians of %d starts, start to exit after the first frame:\n",
        runs);
    std::printf("  empty window (reference) %8.1f ms\n", empty);
    std::printf("  MainForm                 %8.1f ms\n", form);
    std::printf("  ratio MainForm / empty window: %.2f\n", form / empty);
    return 0;
}
