// SPDX-License-Identifier: MIT
#include "child_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

long long monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

}  // namespace

// /proc/self/stat gives the start time only in clock ticks (10 ms), too coarse
// for a 5 % comparison. CLOCK_MONOTONIC is one clock for the whole system, so
// the launcher's reading just before the spawn and the program's reading at
// its first frame bound everything in between: exec, the dynamic loader,
// static initialisers, main and the first paint.
StartFigures startOnce(const std::string& program)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const long long spawnedAt = monotonicNs();
    const int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawnError != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + program);
    }
    const std::string output = readAll(pipeEnds[0]);
    close(pipeEnds[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    long long frameAt = 0;
    long peakKiB = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(output.c_str(), "%lld %ld", &frameAt, &peakKiB) != 2 || peakKiB <= 0) {
        throw std::runtime_error(program + " failed or printed no figures");
    }
    return {static_cast<double>(frameAt - spawnedAt) / 1e6, static_cast<double>(peakKiB)};
}

}  // namespace bench
