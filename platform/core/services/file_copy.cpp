// The safe copy: made beside the file's own entry as a new file of the player's
// (never an entry someone else left there) with the file's mode, group and bytes,
// its holes kept; abandoned when a write failed.
#include "platform/core/services/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/core/services/file_faults.h"

namespace tanrok::platform::files {
namespace {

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

// Where the data after `at` starts, or the hole after it (whence SEEK_DATA or
// SEEK_HOLE); -1 with EINVAL where the C library cannot ask (emscripten's), which
// the copy takes as a file system that cannot tell.
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
constexpr int kSeekData = SEEK_DATA;
constexpr int kSeekHole = SEEK_HOLE;
off_t seek_region(int fd, off_t at, int whence) { return ::lseek(fd, at, whence); }
#else
constexpr int kSeekData = 3;
constexpr int kSeekHole = 4;
off_t seek_region(int, off_t, int) {
    errno = EINVAL;
    return -1;
}
#endif

// Copies the bytes of `from` into the empty `to`, region of data by region of data,
// so that the holes of a sparse file stay holes in the copy.
bool copy_contents(int from, int to) {
    struct stat st {};
    if (::fstat(from, &st) != 0) {
        return false;
    }
    const off_t size = st.st_size;
    std::array<unsigned char, 8192> buffer;
    off_t at = 0;
    while (at < size) {
        off_t data = seek_region(from, at, kSeekData);
        if (data < 0 && errno == ENXIO) {
            break;  // nothing but a hole up to the end
        }
        off_t hole = data < 0 ? size : seek_region(from, data, kSeekHole);
        if (data < 0) {
            data = at;  // a file system that cannot tell: all of it is data
        }
        if (hole < 0 || hole > size) {
            hole = size;
        }
        for (off_t offset = data; offset < hole;) {
            const std::size_t wanted = static_cast<std::size_t>(std::min<off_t>(hole - offset, buffer.size()));
            const ssize_t n = ::pread(from, buffer.data(), wanted, offset);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return n == 0 && ::ftruncate(to, size) == 0;  // the file got shorter meanwhile
            }
            const std::size_t fits = disk_allows(static_cast<std::size_t>(n));
            if (fits < static_cast<std::size_t>(n) ||
                !write_all(to, buffer.data(), fits, static_cast<uint64_t>(offset))) {
                return false;
            }
            offset += n;
        }
        at = hole;
    }
    return ::ftruncate(to, size) == 0;
}

bool permission_refused(int error) { return error == EACCES || error == EPERM; }

enum class Copy { Made, InPlace, Failed };

// Makes the copy that takes the writes, beside the file's own entry: always a new
// file (never an entry someone else left there), 0600 until it has the file's own
// mode, group and bytes. Where no copy may be made (a folder the player may not
// write, a file of another owner, whom a copy would take it from, a stray folder or
// another user's entry under the copy's name) the writes go to the file in place.
// Any other failure (a full disk, a size limit, an I/O error) means no write at all.
Copy make_copy(FileSlot& f) {
    if (f.fd >= 0 && f.st.st_uid != ::geteuid()) {
        return Copy::InPlace;
    }
    f.copy_name = "." + f.name + ".new";
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    // A new file gets what the folder and the umask give any new file.
    const mode_t mode = f.fd >= 0 ? 0600 : 0666;
    for (int attempt = 0; f.copy_fd < 0; ++attempt) {
        f.copy_fd = ::openat(f.dir_fd, f.copy_name.c_str(), flags, mode);
        if (f.copy_fd >= 0) {
            break;
        }
        if (permission_refused(errno)) {
            return Copy::InPlace;
        }
        if (errno != EEXIST || attempt == 2) {
            return Copy::Failed;
        }
        // An entry under the copy's name: a copy a killed save left, or something
        // planted. The player's own is removed, never opened; anything else stays.
        struct stat stray {};
        if (::fstatat(f.dir_fd, f.copy_name.c_str(), &stray, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                continue;
            }
            return Copy::Failed;
        }
        if (S_ISDIR(stray.st_mode) || stray.st_uid != ::geteuid()) {
            return Copy::InPlace;
        }
        if (::unlinkat(f.dir_fd, f.copy_name.c_str(), 0) != 0 && errno != ENOENT) {
            return permission_refused(errno) ? Copy::InPlace : Copy::Failed;
        }
    }
    if (f.fd >= 0) {
        struct stat copy {};
        if (::fstat(f.copy_fd, &copy) != 0) {
            return Copy::Failed;
        }
        if (copy.st_gid != f.st.st_gid && ::fchown(f.copy_fd, static_cast<uid_t>(-1), f.st.st_gid) != 0) {
            // The group of a shared file would be lost with the copy.
            close_fd(f.copy_fd);
            ::unlinkat(f.dir_fd, f.copy_name.c_str(), 0);
            return Copy::InPlace;
        }
        if (::fchmod(f.copy_fd, f.st.st_mode & 07777) != 0) {
            return Copy::Failed;
        }
        if (!f.start_empty && !copy_contents(f.fd, f.copy_fd)) {
            return Copy::Failed;
        }
    }
    return Copy::Made;
}

}  // namespace

void abandon_copy(FileSlot& f) {
    if (f.copy_fd >= 0) {
        close_fd(f.copy_fd);
        ::unlinkat(f.dir_fd, f.copy_name.c_str(), 0);
    }
}

bool prepare_writes(FileSlot& f) {
    switch (make_copy(f)) {
        case Copy::Made:
            return true;
        case Copy::InPlace:
            if (f.fd < 0) {
                return false;  // nothing to write in place: the file cannot be made
            }
            f.in_place = true;
            return !f.start_empty || ::ftruncate(f.fd, 0) == 0;
        case Copy::Failed:
            break;
    }
    abandon_copy(f);
    return false;
}

bool fsync_folder(int dir) {
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace tanrok::platform::files
