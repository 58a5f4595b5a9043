// SPDX-License-Identifier: MIT
#include "child_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <vector>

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

struct Finished {
    std::string output;  // standard output
    bool succeeded;      // exit status 0
};

// Runs args (the first looked up on PATH) with its standard output read
// through a pipe. spawnedAt, where given, receives the clock just before the
// spawn.
Finished run(const std::vector<std::string>& args, long long* spawnedAt = nullptr)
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

    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (spawnedAt != nullptr) {
        *spawnedAt = monotonicNs();
    }
    const int spawnError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawnError != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + args.front());
    }
    Finished finished {readAll(pipeEnds[0]), false};
    close(pipeEnds[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    finished.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return finished;
}

// The count of one part of callgrind's output, from its "totals:" line.
double callgrindTotal(const std::string& path)
{
    std::ifstream file(path);
    const std::string key = "totals:";
    for (std::string line; std::getline(file, line);) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::stod(line.substr(key.size()));
        }
    }
    throw std::runtime_error("no totals in " + path);
}

}  // namespace

// /proc/self/stat gives the start time only in clock ticks (10 ms), too coarse
// for a 5 % comparison. CLOCK_MONOTONIC is one clock for the whole system, so
// the launcher's reading just before the spawn and the program's reading at
// its first frame bound everything in between: exec, the dynamic loader,
// static initialisers, main and the first paint.
StartFigures startOnce(const std::string& program)
{
    long long spawnedAt = 0;
    const Finished finished = run({program}, &spawnedAt);
    long long frameAt = 0;
    long peakKiB = 0;
    if (!finished.succeeded
        || std::sscanf(finished.output.c_str(), "%lld %ld", &frameAt, &peakKiB) != 2
        || peakKiB <= 0) {
        throw std::runtime_error(program + " failed or printed no figures");
    }
    return {static_cast<double>(frameAt - spawnedAt) / 1e6, static_cast<double>(peakKiB)};
}

// callgrind writes the count up to the first frame as part 1 of its output,
// dumped just before the first-frame watch stamps the time; the rest of the
// run, the quitting, goes to the file without a number.
double instructionsToFirstFrame(const std::string& program, const std::string& workFolder)
{
    const std::string out = workFolder + "/callgrind.out";
    const std::string log = workFolder + "/valgrind.log";
    const Finished finished = run({"valgrind", "--tool=callgrind", "--log-file=" + log,
        "--dump-before=*FirstFrameWatch*stamp*", "--callgrind-out-file=" + out, program});
    if (!finished.succeeded) {
        throw std::runtime_error(program + " failed under callgrind; see " + log);
    }
    const double total = callgrindTotal(out + ".1");
    for (const std::string& file : {out + ".1", out, log}) {
        std::remove(file.c_str());
    }
    return total;
}

}  // namespace bench
