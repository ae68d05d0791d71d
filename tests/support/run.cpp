// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Runs a program in a forked child, gathering its output, exit state and resource use, and gives
// tests scratch folders and file contents. The vector form of runProgram only packs its arguments
// into a RunOptions for the other. That one sets environment and limits in the child, while the
// parent polls both pipes until they end or the deadline passes, then reaps the child.
extern char** environ;

namespace testing_support {

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& unsetEnv,
                     int timeoutSeconds) {
    RunOptions o;
    o.unsetEnv = unsetEnv;
    o.timeoutSeconds = timeoutSeconds;
    return runProgram(program, args, o);
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
    const auto& unsetEnv = options.unsetEnv;
    const int timeoutSeconds = options.timeoutSeconds;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);  // like CI: no standard input
        for (const auto& v : unsetEnv) unsetenv(v.c_str());
        // Set after the removals, so a name in both lists ends up set.
        for (const auto& [name, value] : options.setEnv) setenv(name.c_str(), value.c_str(), 1);
        if (options.fileSizeLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            // An ignored signal stays ignored across execv, so the new program gets a write error
            // instead of dying.
            signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails, as on a full disk
        }
        if (options.memoryLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(options.memoryLimit), static_cast<rlim_t>(options.memoryLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // _exit skips the exit handlers inherited by the fork, which would delete the parent's
        // scratch folders.
        _exit(127);
    }
    // While the parent held a write end, its reads would never meet end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    bool timedOut = false;
    bool signalled = options.signal == 0;
    const auto started = std::chrono::steady_clock::now();
    while (open > 0) {
        const auto now = std::chrono::steady_clock::now();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (left <= 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (!signalled) {
            if (now - started >= std::chrono::milliseconds(options.signalAfterMs)) {
                kill(pid, options.signal);
                signalled = true;
            }
        }
        // Until the signal is sent, wake every 20 ms to see if it is due; afterwards sleep up to
        // the deadline.
        if (poll(fds, 2, signalled ? static_cast<int>(left) : 20) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report only POLLHUP; reading on drains what is left, then gives 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.maxRssKb = usage.ru_maxrss;
    // Deadline minus timeout gives back the time taken just before the loop.
    r.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - (deadline - std::chrono::seconds(timeoutSeconds)))
            .count();
    // Exit code 3 gives 3 and 0, death by SIGTERM -1 and 15; a timeout gives -1 and 0, hiding our
    // own SIGKILL.
    r.exitCode = (!timedOut && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    r.killedBy = (!timedOut && WIFSIGNALED(status)) ? WTERMSIG(status) : 0;
    return r;
}

std::string scratchDir() {
    char tmpl[] = "/tmp/motograf-test-XXXXXX";
    const char* d = mkdtemp(tmpl);
    if (!d) throw std::runtime_error("mkdtemp");
    // Must be constructed before the handler is registered: exit work runs in reverse order, so
    // the list outlives the handler reading it.
    static std::vector<std::string> made;
    static const int cleanup = std::atexit([] {
        for (const auto& m : made) std::filesystem::remove_all(m);
    });
    (void)cleanup;
    made.emplace_back(d);
    return d;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support
