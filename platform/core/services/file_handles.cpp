// CreateFileW, ReadFile, WriteFile, SetFilePointer and CloseHandle on the host's
// files: the handles and what each open decided. Device paths map under the data
// folder (file_paths.cpp); an entry the player may not write is refused to every
// writer, as the device's access check refuses it. Share mode 0 is exclusive
// across processes through advisory locks. A file opened exclusively for writing is
// written to a copy that replaces it atomically when the handle is closed
// (file_copy.cpp); where no copy may be made (a folder the player may not write, a
// file of another owner) it is written in place, as the device itself writes.
#include "platform/core/services/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/handles.h"
#include "platform/core/internal.h"
#include "platform/core/services/file_copy.h"
#include "platform/core/services/file_faults.h"
#include "platform/core/services/file_paths.h"
#include "platform/core/services/file_slot.h"

namespace tanrok::platform {
namespace {

using namespace files;

constexpr DWORD kShareRead = 0x1;  // FILE_SHARE_READ

std::array<FileSlot, kFileSlots> g_files;

FileSlot* slot_of(HANDLE handle) {
    uint32_t index = 0;
    uint32_t generation = 0;
    if (!split_handle(handle, HandleKind::File, index, generation) || index >= g_files.size()) {
        return nullptr;
    }
    FileSlot& slot = g_files[index];
    return slot.live && slot.generation == generation ? &slot : nullptr;
}

// ---- Locks ----------------------------------------------------------------------

bool take_flock(int fd, bool exclusive) {
    while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// The lock file beside a device name, ".NAME.lock", whose advisory lock holds the
// share mode across processes: a separate file keeps one identity while the file
// itself is replaced. A lock needs no write access, so it is opened for reading
// (another user's lock file still excludes); only a regular file serves, and
// nothing under that name is followed or waited on. -1 when there is none to use
// (a folder that cannot take it, a stray entry of another kind): the file's own
// descriptor then carries the lock alone.
int open_lock_file(int dir, const std::string& device_name) {
    const std::string lock_name = "." + device_name + ".lock";
    struct stat st {};
    if (::fstatat(dir, lock_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        return -1;
    }
    // An existing lock file is opened without O_CREAT: a kernel that protects
    // regular files in shared sticky folders refuses O_CREAT on another user's.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dir, lock_name.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::openat(dir, lock_name.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST) {
            fd = ::openat(dir, lock_name.c_str(), kFlags);
        }
    }
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void release(FileSlot& f) {
    if (f.host_lock != 0 && has_host()) {
        current_host().unlock_file(f.host_lock);
    }
    f.host_lock = 0;
    close_fd(f.fd);
    close_fd(f.copy_fd);
    close_fd(f.lock_fd);
    close_fd(f.dir_fd);
    f.live = false;
    f.generation = next_generation(f.generation);
    f.name.clear();
    f.copy_name.clear();
}

// Where reads come from: the copy once it exists, else the file itself; -1 when
// the view is empty (a file that starts anew and has no copy yet).
int read_fd(const FileSlot& f) {
    if (f.copy_fd >= 0) {
        return f.copy_fd;
    }
    return f.replacing && f.start_empty && !f.in_place ? -1 : f.fd;
}

enum class Opened { Yes, No, Replaced };

// Opens the regular file found as `found` under its name in the slot's folder:
// for writing whenever the handle may write, so the kernel's own check (mode,
// owner, a read-only mount) refuses a file the player may not write. Never waits:
// what was seen as a regular file is checked again on the descriptor, in case
// something else took its name meanwhile. The descriptor is locked too: it carries
// the lock where no lock file can be used, and a copy of the program whose lock
// file differs still meets this one. Replaced: once locked, the name no longer
// names this file.
Opened open_existing(FileSlot& f, const struct stat& found, bool want_write, bool exclusive) {
    f.fd = ::openat(f.dir_fd, f.name.c_str(),
                    (want_write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (f.fd < 0 || ::fstat(f.fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != found.st_dev ||
        opened.st_ino != found.st_ino) {
        return Opened::No;
    }
    f.st = opened;
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
    if (!take_flock(f.fd, exclusive)) {
        return Opened::No;
    }
    struct stat now {};
    if (::fstatat(f.dir_fd, f.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != opened.st_dev ||
        now.st_ino != opened.st_ino) {
        return Opened::Replaced;
    }
    return Opened::Yes;
}

// A write past the file-size limit must fail like one on a full disk, not end the
// program: the signal the kernel sends for it is ignored unless someone handles it.
void keep_size_limit_from_killing() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
        current.sa_handler == SIG_DFL) {
        ::signal(SIGXFSZ, SIG_IGN);
    }
}

}  // namespace
}  // namespace tanrok::platform

using namespace tanrok::platform;
using namespace tanrok::platform::files;

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD, HANDLE) {
    if (injected_failure(FileCall::Open)) {
        return INVALID_HANDLE_VALUE;
    }
    if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING) {
        return INVALID_HANDLE_VALUE;
    }
    const bool want_read = (dwDesiredAccess & GENERIC_READ) != 0;
    const bool want_write = (dwDesiredAccess & GENERIC_WRITE) != 0;
    if (dwCreationDisposition == TRUNCATE_EXISTING && !want_write) {
        return INVALID_HANDLE_VALUE;
    }
    if (want_write) {
        keep_size_limit_from_killing();
    }
    Place place;
    if (!find_folder(lpFileName, place)) {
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
    f.can_read = want_read;
    f.can_write = want_write;
    f.position = 0;
    f.failed = false;
    f.written = false;
    f.changed = false;
    f.host_lock = 0;
    f.in_place = false;
    f.start_empty = false;
    f.must_replace = false;
    f.replacing = want_write && dwShareMode == 0;
    f.live = true;
    auto fail = [&f] {
        abandon_copy(f);
        release(f);
        return INVALID_HANDLE_VALUE;
    };

    // Readers may share with readers; any other combination excludes the others.
    // The lock file is locked before the file is looked at, so a writer that
    // replaced the file has let go of it only once the new one is in place.
    const bool exclusive = dwShareMode == 0 || (want_write && (dwShareMode & kShareRead) == 0);
    // Other running copies that these locks cannot reach (a browser's other tabs)
    // are held off by the host's own lock, taken first.
    if (has_host()) {
        const std::optional<std::filesystem::path> key = host_path_of(lpFileName);
        f.host_lock = key ? current_host().lock_file(key->native(), exclusive) : 0;
        if (f.host_lock == 0) {
            return fail();
        }
    }
    f.lock_fd = open_lock_file(place.name_dir.get(), place.device_name);
    if (f.lock_fd >= 0 && !take_flock(f.lock_fd, exclusive)) {
        return fail();
    }
    bool exists = false;
    for (int look = 1;; ++look) {
        if (!find_entry(place)) {
            return fail();
        }
        f.st = place.st;
        f.name = place.name;
        close_fd(f.dir_fd);
        f.dir_fd = place.dir.release();
        exists = static_cast<bool>(place.entry);
        // A folder, a FIFO, a device or a socket is no file: every disposition
        // refuses it and leaves it alone, and none of them is ever opened.
        if (exists && !S_ISREG(place.st.st_mode)) {
            return fail();
        }
        if ((dwCreationDisposition == CREATE_NEW && exists) ||
            ((dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING) && !exists)) {
            return fail();
        }
        if (!exists) {
            break;
        }
        const Opened opened = open_existing(f, place.st, want_write, exclusive);
        if (opened == Opened::Yes) {
            break;
        }
        // Another writer put a new file in place before this one's lock held: look
        // again, a few times, rather than read the file it replaced.
        if (opened == Opened::No || look == 3) {
            return fail();
        }
        close_fd(f.fd);
    }
    const bool starts_empty =
        !exists || dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
    f.changed = !exists || (want_write && starts_empty);

    if (f.replacing) {
        f.start_empty = starts_empty;
        f.must_replace = starts_empty;
        // A file that starts anew gets its copy now, so that the open fails as it
        // would on the device when the folder cannot take a new file.
        if (starts_empty && !prepare_writes(f)) {
            return fail();
        }
    } else if (!exists) {
        f.fd = ::openat(f.dir_fd, f.name.c_str(),
                        (want_write ? O_RDWR : O_RDONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (f.fd < 0) {
            return fail();
        }
    } else if (want_write && starts_empty && ::ftruncate(f.fd, 0) != 0) {
        return fail();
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
    if (f->replacing && f->copy_fd < 0 && !f->in_place && !prepare_writes(*f)) {
        f->failed = true;
        return FALSE;
    }
    const bool to_copy = f->replacing && !f->in_place;
    const int fd = to_copy ? f->copy_fd : f->fd;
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
    f->written = f->written || done > 0;
    f->changed = f->changed || done > 0;
    if (lpNumberOfBytesWritten != nullptr) {
        *lpNumberOfBytesWritten = static_cast<DWORD>(done);
    }
    if (done < nNumberOfBytesToWrite) {
        f->failed = true;  // a copy that lost bytes must never replace the file
        return FALSE;
    }
    if (to_copy) {
        f->must_replace = true;
    }
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    FileSlot* f = slot_of(hFile);
    if (f == nullptr || injected_failure(FileCall::Seek)) {
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the two form one signed 64-bit distance; without, the low
    // part alone is signed.
    const int64_t distance =
        lpDistanceToMoveHigh != nullptr
            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                   static_cast<uint32_t>(lDistanceToMove))
            : static_cast<int64_t>(lDistanceToMove);
    int64_t base = 0;
    switch (dwMoveMethod) {
        case FILE_BEGIN:
            break;
        case FILE_CURRENT:
            base = static_cast<int64_t>(f->position);
            break;
        case FILE_END: {
            const int fd = read_fd(*f);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) != 0) {
                return INVALID_SET_FILE_POINTER;
            }
            base = fd >= 0 ? static_cast<int64_t>(st.st_size) : 0;
            break;
        }
        default:
            return INVALID_SET_FILE_POINTER;
    }
    // Before the start is refused; beyond the end is allowed (a later write fills
    // the gap). Without a high part the new position must fit in 32 bits.
    int64_t target = 0;
    if (__builtin_add_overflow(base, distance, &target) || target < 0 ||
        (lpDistanceToMoveHigh == nullptr && target > static_cast<int64_t>(UINT32_MAX))) {
        return INVALID_SET_FILE_POINTER;
    }
    f->position = static_cast<uint64_t>(target);
    if (lpDistanceToMoveHigh != nullptr) {
        *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    }
    return static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFFu);
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    FileSlot* f = slot_of(hObject);
    if (f == nullptr) {
        return FALSE;
    }
    bool ok = !injected_failure(FileCall::Close);
    if (f->replacing && f->in_place) {
        // Nothing can protect an in-place write against a kill midway; it reaches the
        // disk before the close reports success.
        ok = ok && !f->failed && (!f->written || ::fsync(f->fd) == 0);
    } else if (f->replacing) {
        if (ok && !f->failed && f->must_replace && f->copy_fd >= 0) {
            // The copy's bytes reach the disk before its name replaces the file's,
            // and the folder entry reaches it before the close reports success.
            ok = ::fsync(f->copy_fd) == 0 &&
                 ::renameat(f->dir_fd, f->copy_name.c_str(), f->dir_fd, f->name.c_str()) == 0 &&
                 fsync_folder(f->dir_fd);
            close_fd(f->copy_fd);
            if (!ok) {
                ::unlinkat(f->dir_fd, f->copy_name.c_str(), 0);
            }
        } else {
            ok = ok && !f->failed;
            abandon_copy(*f);
        }
    }
    // Whatever reached the data folder is handed on to where the host keeps it
    // before the locks go, so another copy never reads the folder half stored.
    if (f->changed && has_host() && !current_host().written_file_closed()) {
        ok = false;
    }
    release(*f);
    return ok ? TRUE : FALSE;
}
