// Files read, written and cleaned up through handles: a regular file checked on the open handle,
// a new file held by sharing no deletion while it is written and renamed through that handle,
// data flushed before it takes the real name.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "../input_file.h"
#include "../new_file.h"
#include "platform/fs.h"
#include "wide.h"

namespace platform::fs {
namespace {

// The C library's code for a Windows error, so that a failure reads alike on every system.
int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
    }
}

std::runtime_error failure(const std::string& what, const std::filesystem::path& path) {
    return std::runtime_error(what + " " + platform::fs::path_to_utf8(path) + ": " + windows::last_error_text());
}

}  // namespace

struct InputFile::Impl {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool kept = false;
};

InputFile::InputFile(const std::filesystem::path& path, Sharing sharing) : impl_(std::make_unique<Impl>()) {
    DWORD share = sharing == Sharing::all ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
    impl_->handle = CreateFileW(path.wstring().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (impl_->handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        DWORD attributes = GetFileAttributesW(path.wstring().c_str());
        // A folder cannot be opened as a file at all; say what it is.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw not_regular_file(path, true);
        throw std::system_error(errno_of(error), std::generic_category(), platform::fs::path_to_utf8(path));
    }
    if (GetFileType(impl_->handle) != FILE_TYPE_DISK) {
        CloseHandle(impl_->handle);
        throw not_regular_file(path, false);
    }
}

InputFile::~InputFile() {
    if (!impl_->kept) CloseHandle(impl_->handle);
}

std::size_t InputFile::read_at(std::uint64_t offset, char* data, std::size_t size) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xffffffffu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(impl_->handle, data, want, &got, &at)) {
        DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) return 0;
        throw std::system_error(errno_of(error), std::generic_category(), "read");
    }
    return got;
}

std::intptr_t InputFile::native() const { return reinterpret_cast<std::intptr_t>(impl_->handle); }
void InputFile::keep_open() { impl_->kept = true; }

struct NewFile::Impl {
    std::filesystem::path path;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool renamed = false;
};

NewFile::NewFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NewFile::~NewFile() { CloseHandle(impl_->handle); }

std::unique_ptr<NewFile> NewFile::create(const std::filesystem::path& path) {
    // No deletion shared: no other program can remove it while it is written. Its own removal
    // (discard) and its rename go through this handle, hence the DELETE right.
    HANDLE h = CreateFileW(path.wstring().c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw failure("cannot create", path);
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->handle = h;
    return std::unique_ptr<NewFile>(new NewFile(std::move(impl)));
}

void NewFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD done = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!WriteFile(impl_->handle, data, want, &done, nullptr) || done == 0) throw failure("cannot write", impl_->path);
        data += done;
        size -= done;
    }
}

void NewFile::sync() {
    if (!FlushFileBuffers(impl_->handle)) throw failure("cannot write", impl_->path);
}

void NewFile::set_permissions(const std::filesystem::path&, const std::optional<std::filesystem::perms>&) {}

void NewFile::rename_over(const std::filesystem::path& target) {
    const std::wstring name = std::filesystem::absolute(target).wstring();
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.c_str(), name.size() * sizeof(wchar_t));
    if (!SetFileInformationByHandle(impl_->handle, FileRenameInfo, info, static_cast<DWORD>(bytes)))
        throw std::runtime_error("cannot replace " + platform::fs::path_to_utf8(target) + ": " + windows::last_error_text());
    impl_->renamed = true;
    // Write-through: the rename is on the disk when this returns, as MOVEFILE_WRITE_THROUGH does.
    FlushFileBuffers(impl_->handle);
}

void NewFile::discard() noexcept {
    if (impl_->renamed) return;
    FILE_DISPOSITION_INFO gone{};
    gone.DeleteFile = TRUE;
    SetFileInformationByHandle(impl_->handle, FileDispositionInfo, &gone, sizeof gone);
}

// A file that another program holds as a NewFile shares no deletion, so the system refuses this.
bool remove_unless_held(const std::filesystem::path& path) { return DeleteFileW(path.wstring().c_str()) != 0; }

}  // namespace platform::fs
