// CreateFileW, ReadFile, WriteFile and CloseHandle on the host's files. Device paths
// map under the data folder and can never leave it; share mode 0 is exclusive across
// processes through advisory locks; a file opened exclusively for writing is written
// to a copy that replaces it atomically when the handle is closed, so the file on
// disk is always either what it was or what the writer meant.
#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/handles.h"
#include "platform/core/internal.h"

namespace tanrok::platform {
namespace {

constexpr DWORD kShareRead = 0x1;  // FILE_SHARE_READ

struct FileSlot {
    bool live = false;
    uint32_t generation = 0;
    int fd = -1;       // the file itself; read-only while a copy takes the writes
    int copy_fd = -1;  // the copy that replaces the file at close, once made
    int lock_fd = -1;  // holds the share lock, -1 when the folder allows none
    bool can_read = false;
    bool can_write = false;
    bool replacing = false;      // writes go to a copy
    bool start_empty = false;    // the copy starts empty (CREATE_ALWAYS, TRUNCATE_EXISTING, a new file)
    bool must_replace = false;   // closing installs the copy even without a write
    bool failed = false;         // a write failed: the copy is abandoned at close
    uint64_t position = 0;
    std::string target;
    std::string copy_path;
};

std::array<FileSlot, kFileSlots> g_files;
std::filesystem::path g_data_dir;
bool g_data_dir_set = false;

FileFaults g_faults;
int g_call_counts[4] = {};

// Counts a call of that kind and says whether it is the one to fail.
bool injected_failure(FileCall call) {
    const int number = ++g_call_counts[static_cast<int>(call)];
    if (g_faults.before_call != nullptr) {
        g_faults.before_call(call, number);
    }
    int target = 0;
    switch (call) {
        case FileCall::Open:
            target = g_faults.fail_open;
            break;
        case FileCall::Read:
            target = g_faults.fail_read;
            break;
        case FileCall::Write:
            target = g_faults.fail_write;
            break;
        case FileCall::Close:
            target = g_faults.fail_close;
            break;
    }
    return target != 0 && number == target;
}

// How many of `wanted` bytes the simulated disk still takes; consumes them.
std::size_t disk_allows(std::size_t wanted) {
    if (g_faults.disk_space < 0) {
        return wanted;
    }
    const auto allowed = static_cast<std::size_t>(std::min<int64_t>(g_faults.disk_space, static_cast<int64_t>(wanted)));
    g_faults.disk_space -= static_cast<int64_t>(allowed);
    return allowed;
}

const std::filesystem::path& data_dir() {
    if (!g_data_dir_set) {
        g_data_dir = default_data_dir();
        g_data_dir_set = true;
    }
    return g_data_dir;
}

bool append_utf8(std::string& out, const char16_t* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) {
                return false;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(s[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

// The characters the device's file system refuses in a name.
bool refused(char16_t c) {
    return c < 0x20 || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
}

FileSlot* slot_of(HANDLE handle) {
    uint32_t index = 0;
    uint32_t generation = 0;
    if (!split_handle(handle, HandleKind::File, index, generation) || index >= g_files.size()) {
        return nullptr;
    }
    FileSlot& slot = g_files[index];
    return slot.live && slot.generation == generation ? &slot : nullptr;
}

void close_fd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

std::string parent_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string copy_path_of(const std::string& target) {
    const auto slash = target.rfind('/');
    return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".new";
}

bool fsync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Takes the share lock of a host file: a lock file beside it (the file itself may
// be replaced while the handle is open, a separate file keeps one identity). A
// folder that cannot hold the lock file (read-only) allows no writer either, so
// such an open goes on without a lock.
bool take_lock(const std::string& target, bool exclusive, int& lock_fd) {
    const auto slash = target.rfind('/');
    const std::string lock_path = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".lock";
    lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (lock_fd < 0) {
        return errno == EACCES || errno == EROFS || errno == EPERM;
    }
    while (::flock(lock_fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno != EINTR) {
            close_fd(lock_fd);
            return false;
        }
    }
    return true;
}

bool write_all(int fd, const unsigned char* data, std::size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// Makes the copy that takes the writes: empty, or the file's bytes so far.
bool make_copy(FileSlot& f) {
    f.copy_path = copy_path_of(f.target);
    f.copy_fd = ::open(f.copy_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (f.copy_fd < 0) {
        return false;
    }
    struct stat st {};
    if (f.fd >= 0 && ::fstat(f.fd, &st) == 0) {
        ::fchmod(f.copy_fd, st.st_mode & 07777);
    }
    if (!f.start_empty && f.fd >= 0) {
        std::array<unsigned char, 8192> buffer;
        uint64_t offset = 0;
        while (true) {
            const ssize_t n = ::pread(f.fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return false;
            }
            if (n == 0) {
                break;
            }
            const std::size_t fits = disk_allows(static_cast<std::size_t>(n));
            if (fits < static_cast<std::size_t>(n) || !write_all(f.copy_fd, buffer.data(), fits, offset)) {
                return false;
            }
            offset += static_cast<uint64_t>(n);
        }
    }
    return true;
}

void abandon_copy(FileSlot& f) {
    if (f.copy_fd >= 0) {
        close_fd(f.copy_fd);
        ::unlink(f.copy_path.c_str());
    }
}

void release(FileSlot& f) {
    close_fd(f.fd);
    close_fd(f.copy_fd);
    close_fd(f.lock_fd);
    f.live = false;
    f.generation = (f.generation + 1) & ((1u << kHandleGenerationBits) - 1);
    f.target.clear();
    f.copy_path.clear();
}

// Where reads come from: the copy once it exists, else the file itself; -1 when
// the view is empty (a file that starts anew and has no copy yet).
int read_fd(const FileSlot& f) {
    if (f.copy_fd >= 0) {
        return f.copy_fd;
    }
    return f.replacing && f.start_empty ? -1 : f.fd;
}

}  // namespace

std::filesystem::path default_data_dir() {
    if (const char* dir = std::getenv("TANROK_DATA_DIR"); dir != nullptr && dir[0] != '\0') {
        return dir;
    }
    // Only an absolute $XDG_DATA_HOME counts; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "tanrok";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "tanrok";
    }
    return std::filesystem::path(".local") / "share" / "tanrok";
}

void set_data_dir(const std::filesystem::path& dir) {
    g_data_dir = dir;
    g_data_dir_set = true;
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    std::filesystem::create_directories(dir / "Windows", ignored);
}

std::optional<std::filesystem::path> host_path_of(LPCWSTR device_path) {
    if (device_path == nullptr) {
        return std::nullopt;
    }
    // Every path is taken from the root: the device has no current folder. ".." at
    // the root stays at the root, so no path climbs out of the data folder.
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (device_path[i] != 0) {
        while (device_path[i] == u'\\' || device_path[i] == u'/') {
            ++i;
        }
        const std::size_t start = i;
        while (device_path[i] != 0 && device_path[i] != u'\\' && device_path[i] != u'/') {
            if (refused(device_path[i])) {
                return std::nullopt;
            }
            ++i;
        }
        const std::size_t length = i - start;
        if (length == 0) {
            continue;
        }
        std::string part;
        if (!append_utf8(part, device_path + start, length)) {
            return std::nullopt;
        }
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(std::move(part));
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    std::filesystem::path path = data_dir();
    for (const std::string& part : parts) {
        path /= part;
    }
    return path;
}

void set_file_faults(const FileFaults& faults) {
    g_faults = faults;
    for (int& count : g_call_counts) {
        count = 0;
    }
}

void clear_file_faults() { set_file_faults(FileFaults{}); }

}  // namespace tanrok::platform

using namespace tanrok::platform;

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD, HANDLE) {
    if (injected_failure(FileCall::Open)) {
        return INVALID_HANDLE_VALUE;
    }
    const auto host = host_path_of(lpFileName);
    if (!host || dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING) {
        return INVALID_HANDLE_VALUE;
    }
    const bool want_read = (dwDesiredAccess & GENERIC_READ) != 0;
    const bool want_write = (dwDesiredAccess & GENERIC_WRITE) != 0;
    if (dwCreationDisposition == TRUNCATE_EXISTING && !want_write) {
        return INVALID_HANDLE_VALUE;
    }
    FileSlot* slot = nullptr;
    for (FileSlot& candidate : g_files) {
        if (!candidate.live) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    FileSlot& f = *slot;
    f.target = host->string();
    f.can_read = want_read;
    f.can_write = want_write;
    f.position = 0;
    f.failed = false;
    f.start_empty = false;
    f.must_replace = false;
    f.replacing = want_write && dwShareMode == 0;
    auto fail = [&f] {
        abandon_copy(f);
        release(f);
        return INVALID_HANDLE_VALUE;
    };
    f.live = true;

    // Readers may share with readers; any other combination excludes the others.
    const bool exclusive = dwShareMode == 0 || (want_write && (dwShareMode & kShareRead) == 0);
    if (!take_lock(f.target, exclusive, f.lock_fd)) {
        return fail();
    }

    struct stat st {};
    const bool exists = ::stat(f.target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        return fail();
    }
    if ((dwCreationDisposition == CREATE_NEW && exists) ||
        ((dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING) && !exists)) {
        return fail();
    }
    const bool starts_empty =
        !exists || dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;

    if (f.replacing) {
        f.start_empty = starts_empty;
        f.must_replace = starts_empty;
        if (exists) {
            f.fd = ::open(f.target.c_str(), O_RDONLY | O_CLOEXEC);
            if (f.fd < 0 && !starts_empty) {
                return fail();
            }
        }
        // A file that starts anew gets its copy now, so that the open fails as it
        // would on the device when the folder cannot take a new file.
        if (starts_empty && !make_copy(f)) {
            return fail();
        }
    } else {
        int flags = O_CLOEXEC;
        flags |= want_write ? (want_read ? O_RDWR : O_WRONLY) : O_RDONLY;
        if (dwCreationDisposition == CREATE_NEW) {
            flags |= O_CREAT | O_EXCL;
        } else if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS) {
            flags |= O_CREAT;
        }
        if (want_write && starts_empty) {
            flags |= O_TRUNC;
        }
        f.fd = ::open(f.target.c_str(), flags, 0666);
        if (f.fd < 0) {
            return fail();
        }
    }
    return to_handle<HANDLE>(HandleKind::File, static_cast<uint32_t>(&f - g_files.data()), f.generation);
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED) {
    if (lpNumberOfBytesRead != nullptr) {
        *lpNumberOfBytesRead = 0;
    }
    FileSlot* f = slot_of(hFile);
    if (f == nullptr || !f->can_read || (lpBuffer == nullptr && nNumberOfBytesToRead != 0)) {
        return FALSE;
    }
    if (injected_failure(FileCall::Read)) {
        return FALSE;
    }
    const int fd = read_fd(*f);
    DWORD done = 0;
    auto* out = static_cast<unsigned char*>(lpBuffer);
    // Reading at the end of the file succeeds with fewer bytes, or none.
    while (fd >= 0 && done < nNumberOfBytesToRead) {
        const ssize_t n = ::pread(fd, out + done, nNumberOfBytesToRead - done, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return FALSE;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<DWORD>(n);
        f->position += static_cast<uint64_t>(n);
    }
    if (lpNumberOfBytesRead != nullptr) {
        *lpNumberOfBytesRead = done;
    }
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED) {
    if (lpNumberOfBytesWritten != nullptr) {
        *lpNumberOfBytesWritten = 0;
    }
    FileSlot* f = slot_of(hFile);
    if (f == nullptr || !f->can_write || (lpBuffer == nullptr && nNumberOfBytesToWrite != 0)) {
        return FALSE;
    }
    if (injected_failure(FileCall::Write)) {
        f->failed = true;
        return FALSE;
    }
    if (f->replacing && f->copy_fd < 0 && !make_copy(*f)) {
        abandon_copy(*f);
        f->failed = true;
        return FALSE;
    }
    const int fd = f->replacing ? f->copy_fd : f->fd;
    const std::size_t fits = disk_allows(nNumberOfBytesToWrite);
    const auto* in = static_cast<const unsigned char*>(lpBuffer);
    std::size_t done = 0;
    while (done < fits) {
        const ssize_t n = ::pwrite(fd, in + done, fits - done, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
        f->position += static_cast<uint64_t>(n);
    }
    if (lpNumberOfBytesWritten != nullptr) {
        *lpNumberOfBytesWritten = static_cast<DWORD>(done);
    }
    if (done < nNumberOfBytesToWrite) {
        f->failed = true;  // a copy that lost bytes must never replace the file
        return FALSE;
    }
    if (f->replacing) {
        f->must_replace = true;
    }
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    FileSlot* f = slot_of(hObject);
    if (f == nullptr) {
        return FALSE;
    }
    bool ok = !injected_failure(FileCall::Close);
    if (f->replacing) {
        if (ok && !f->failed && f->must_replace && f->copy_fd >= 0) {
            // The copy's bytes reach the disk before its name replaces the file's,
            // and the folder entry reaches it before the close reports success.
            ok = ::fsync(f->copy_fd) == 0 && ::rename(f->copy_path.c_str(), f->target.c_str()) == 0 &&
                 fsync_folder(parent_of(f->target));
            close_fd(f->copy_fd);
            if (!ok) {
                ::unlink(f->copy_path.c_str());
            }
        } else {
            ok = ok && !f->failed;
            abandon_copy(*f);
        }
    }
    release(*f);
    return ok ? TRUE : FALSE;
}
