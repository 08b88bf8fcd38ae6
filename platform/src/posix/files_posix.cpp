// Files read, written and cleaned up through descriptors: a regular file checked on the open
// descriptor, a new file held by a flock(2) lock while it is written, data and folders flushed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "../input_file.h"
#include "../new_file.h"

namespace platform::fs {
namespace {

std::string reason(int error) { return std::generic_category().message(error); }

std::runtime_error failure(const std::string& what, const std::filesystem::path& path, int error) {
    return std::runtime_error(what + " " + path.native() + ": " + reason(error));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// A FIFO is not even opened: a writer waiting for its reader would go on. The check of the open
// descriptor covers a FIFO put in the file's place meanwhile, opened without waiting.
int open_regular(const std::filesystem::path& path, int flags) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    // Regular files never wait; the flag only made the open safe.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

struct InputFile::Impl {
    int fd = -1;
    bool kept = false;
};

InputFile::InputFile(const std::filesystem::path& path, Sharing) : impl_(std::make_unique<Impl>()) {
    impl_->fd = open_regular(path, O_RDONLY);
    if (impl_->fd < 0) {
        if (errno == EISDIR || errno == EINVAL) throw not_regular_file(path, errno == EISDIR);
        throw std::system_error(errno, std::generic_category(), path.native());
    }
}

InputFile::~InputFile() {
    if (!impl_->kept) ::close(impl_->fd);
}

std::size_t InputFile::read_at(std::uint64_t offset, char* data, std::size_t size) {
    for (;;) {
        ssize_t n = ::pread(impl_->fd, data, size, static_cast<off_t>(offset));
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "read");
    }
}

std::intptr_t InputFile::native() const { return impl_->fd; }
void InputFile::keep_open() { impl_->kept = true; }

struct NewFile::Impl {
    std::filesystem::path path;
    int fd = -1;
    bool renamed = false;
    std::string head;  // the first bytes written, which tell an executable
};

NewFile::NewFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NewFile::~NewFile() { ::close(impl_->fd); }

std::unique_ptr<NewFile> NewFile::create(const std::filesystem::path& path) {
    // Made with every permission the umask leaves; set_permissions takes away what the file's
    // kind does not need, so no call to umask(2) (which would race with other threads) is made.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0777);
    if (fd < 0) throw failure("cannot create", path, errno);
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->fd = fd;
    std::unique_ptr<NewFile> file(new NewFile(std::move(impl)));
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (locked != 0 || ::fstat(fd, &st) != 0) {
        int error = errno;
        file->discard();
        throw failure("cannot lock", path, error);
    }
    // Another program's clean-up may have taken the file between its creation and the lock: it
    // then has no name any more, and what was written to it would be lost.
    if (st.st_nlink == 0) return nullptr;
    return file;
}

void NewFile::write(const char* data, std::size_t size) {
    if (impl_->head.size() < 4) impl_->head.append(data, std::min<std::size_t>(size, 4 - impl_->head.size()));
    while (size > 0) {
        ssize_t n = ::write(impl_->fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw failure("cannot write", impl_->path, n < 0 ? errno : EIO);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void NewFile::sync() {
    if (::fsync(impl_->fd) != 0) throw failure("cannot write", impl_->path, errno);
}

namespace {

// A program of this system: a compiled one (ELF), a script (#!), or one named as the programs
// are named on every system (Velkaro.exe, Updater.exe).
bool needs_execution(const std::string& head, const std::filesystem::path& target) {
    if (head.rfind("\x7f" "ELF", 0) == 0 || head.rfind("#!", 0) == 0) return true;
    std::string ext = target.extension().native();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".exe";
}

}  // namespace

void NewFile::set_permissions(const std::filesystem::path& target,
                              const std::optional<std::filesystem::perms>& chosen) {
    struct stat own {};
    if (::fstat(impl_->fd, &own) != 0) throw failure("cannot examine", impl_->path, errno);
    mode_t mode = own.st_mode & 07777;  // 0777 less the umask: what creat(2) gave it
    struct stat installed {};
    if (chosen) {
        mode = static_cast<mode_t>(*chosen) & 07777;
    } else if (::stat(target.c_str(), &installed) == 0) {
        mode = installed.st_mode & 07777;
    } else if (!needs_execution(impl_->head, target)) {
        mode &= ~static_cast<mode_t>(0111);
    }
    if (::fchmod(impl_->fd, mode) != 0) throw failure("cannot set the permissions of", impl_->path, errno);
}

void NewFile::rename_over(const std::filesystem::path& target) {
    if (::rename(impl_->path.c_str(), target.c_str()) != 0)
        throw std::runtime_error("cannot replace " + target.native() + ": " + reason(errno));
    impl_->renamed = true;
    // The new name is on the disk only once the folder is. A folder that cannot be flushed
    // (some file systems refuse it) is no failure: the file has been replaced all the same.
    auto folder = target.parent_path();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void NewFile::discard() noexcept {
    if (!impl_->renamed) ::unlink(impl_->path.c_str());
}

bool remove_unless_held(const std::filesystem::path& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0) return false;
    struct stat held {}, named {};
    if (::fstat(file.fd, &held) != 0 || !S_ISREG(held.st_mode)) return false;
    // A writer holds its lock until its file has its real name; the lock taken here keeps a
    // writer that has just created the file from going on with it (NewFile::create).
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) return false;
    if (::lstat(path.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
        return false;
    return ::unlink(path.c_str()) == 0;
}

}  // namespace platform::fs
