#include "platform/process.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

namespace platform::process {
namespace {

std::string reason(int err) { return std::strerror(err); }

bool all_digits(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// The kernel keeps at most this many characters of a program's short name.
constexpr std::size_t SHORT_NAME_MAX = 15;

// Another user's process does not let us read its executable link, yet its short name is open
// to all; it stands in only when it cannot have been cut short, so that such a process is still
// recognised (and its stop then reported as refused rather than passed over in silence).
std::optional<std::string> short_name_of(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!std::getline(in, name) || name.empty() || name.size() >= SHORT_NAME_MAX) return std::nullopt;
    return name;
}

// The executable's file name, as a user knows the program; the kernel's short name would cut
// long names and can be changed by the process itself.
std::optional<std::string> image_name_of(long pid) {
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::string target(4096, '\0');
    ssize_t n = readlink(link.c_str(), target.data(), target.size());
    if (n <= 0) return errno == EACCES || errno == EPERM ? short_name_of(pid) : std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    const std::string deleted = " (deleted)";
    if (target.size() > deleted.size() &&
        target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
        target.resize(target.size() - deleted.size());
    auto slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) return std::nullopt;
    return name;
}

bool still_listed(long pid) { return access(("/proc/" + std::to_string(pid)).c_str(), F_OK) == 0; }

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
};

}  // namespace

std::vector<Entry> list_processes() {
    std::unique_ptr<DIR, DirCloser> dir(opendir("/proc"));
    if (!dir) throw Error("cannot read the process list: " + reason(errno));
    std::vector<long> pids;
    // Only readdir's own errno tells its end from its failure; other calls may leave one behind.
    for (;;) {
        errno = 0;
        dirent* e = readdir(dir.get());
        if (!e) break;
        if (all_digits(e->d_name)) pids.push_back(std::stol(e->d_name));
    }
    if (errno != 0) throw Error("cannot read the process list: " + reason(errno));
    std::sort(pids.begin(), pids.end());
    std::vector<Entry> entries;
    for (long pid : pids) {
        auto name = image_name_of(pid);
        if (!name && !still_listed(pid)) continue;  // ended while the list was read
        entries.push_back({pid, name});
    }
    return entries;
}

void terminate(long pid) {
    if (pid <= 0) throw NoSuchProcess("no such process: " + std::to_string(pid));
    if (kill(static_cast<pid_t>(pid), SIGKILL) == 0) return;
    int err = errno;
    if (err == ESRCH) throw NoSuchProcess("no such process: " + std::to_string(pid));
    throw Error("cannot terminate process " + std::to_string(pid) + ": " + reason(err));
}

// A process descriptor turns readable when the process has ended, whoever its parent is, and
// also while it waits as a zombie for its parent.
void wait_for_exit(long pid, std::chrono::milliseconds timeout) {
    if (pid <= 0) throw NoSuchProcess("no such process: " + std::to_string(pid));
    int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd < 0) {
        int err = errno;
        if (err == ESRCH) throw NoSuchProcess("no such process: " + std::to_string(pid));
        throw Error("cannot wait for process " + std::to_string(pid) + ": " + reason(err));
    }
    FdCloser closer{fd};
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        int rc = poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (rc > 0) return;
        if (rc == 0) throw TimeoutExpired("process " + std::to_string(pid) + " still running after " +
                                          std::to_string(timeout.count()) + " ms");
        if (errno != EINTR) throw Error("cannot wait for process " + std::to_string(pid) + ": " + reason(errno));
    }
}

}  // namespace platform::process
