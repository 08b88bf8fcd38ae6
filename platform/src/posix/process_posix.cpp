#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace platform::process {
namespace {

std::string reason(int err) { return std::strerror(err); }

// Reads the errno that a failed exec wrote; 0 when exec succeeded (the pipe closed on exec).
int read_exec_errno(int fd) {
    int err = 0;
    ssize_t n;
    do {
        n = read(fd, &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

void wait_for(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Between fork and exec only async-signal-safe calls are made: everything is prepared before.
[[noreturn]] void run_grandchild(char* const argv[], int report_fd) {
    execv(argv[0], argv);
    int err = errno;
    ssize_t ignored = write(report_fd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

}  // namespace

void start_detached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) throw Error("no program given");
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw Error("cannot start " + argv[0] + ": " + reason(errno));
    // The middle process exits at once, so the program is adopted by init and never left as a
    // zombie of ours, although nobody waits for it.
    pid_t middle = fork();
    if (middle < 0) {
        int err = errno;
        close(fds[0]);
        close(fds[1]);
        throw Error("cannot start " + argv[0] + ": " + reason(err));
    }
    if (middle == 0) {
        close(fds[0]);
        pid_t child = fork();
        if (child == 0) run_grandchild(args.data(), fds[1]);
        if (child < 0) {
            int err = errno;
            ssize_t ignored = write(fds[1], &err, sizeof err);
            (void)ignored;
        }
        _exit(0);
    }
    close(fds[1]);
    wait_for(middle);
    int err = read_exec_errno(fds[0]);
    close(fds[0]);
    if (err != 0) throw Error("cannot start " + argv[0] + ": " + reason(err));
}

std::string find_in_path(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + name;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::vector<std::string> own_arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace platform::process
