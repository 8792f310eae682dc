// CreateFileW, ReadFile, WriteFile, SetFilePointer and CloseHandle on the host's
// files. Device paths map under the data folder; inside it, links are followed only
// when the player owns them, and an entry the player may not write is refused to
// every writer, as the device's access check refuses it. Share mode 0 is exclusive
// across processes through advisory locks. A file opened exclusively for writing is
// written to a copy that replaces it atomically when the handle is closed, so the
// file on disk is always either what it was or what the writer meant; where no copy
// may be made (a folder the player may not write, a file of another owner) it is
// written in place, as the device itself writes.
#include "platform/core/services/files.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/handles.h"
#include "platform/core/internal.h"
#include "platform/core/services/utf.h"

namespace tanrok::platform {
namespace {

constexpr DWORD kShareRead = 0x1;  // FILE_SHARE_READ
// Links followed for one open before it counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;

// A descriptor that closes itself.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

struct FileSlot {
    bool live = false;
    uint32_t generation = 0;
    int fd = -1;       // the file itself, read-write for a writer; -1 while it does not exist
    int copy_fd = -1;  // the copy that replaces the file at close, once made
    int lock_fd = -1;  // the lock file beside the device name, -1 when none can be used
    int dir_fd = -1;   // the folder that holds the file's own entry (behind the player's links)
    bool can_read = false;
    bool can_write = false;
    bool replacing = false;     // an exclusive writer: through a copy, or in place
    bool in_place = false;      // no copy may be made: writes go to the file itself
    bool start_empty = false;   // the file starts anew (CREATE_ALWAYS, TRUNCATE_EXISTING, a new file)
    bool must_replace = false;  // closing installs the copy even without a write
    bool failed = false;        // a write failed: the copy is abandoned at close
    bool written = false;       // bytes went to the file in place: synced at close
    bool changed = false;       // the open made or emptied a file, or a write stored bytes
    uint32_t host_lock = 0;     // the host's own lock on the file (0: none taken)
    uint64_t position = 0;
    struct stat st {};  // the file as it was opened (its mode and owner go to the copy)
    std::string name;   // the file's own entry in dir_fd
    std::string copy_name;
};

std::array<FileSlot, kFileSlots> g_files;
std::filesystem::path g_data_dir;
bool g_data_dir_set = false;

FileFaults g_faults;
int g_call_counts[5] = {};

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
        case FileCall::Seek:
            target = g_faults.fail_seek;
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

// The characters the device's file system refuses in a name.
bool refused(char16_t c) {
    return c < 0x20 || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
}

// The parts of a device path below the data folder, in UTF-8. Every path is taken
// from the root: the device has no current folder, and ".." at the root stays at
// the root, so no path climbs out of the data folder. False for a path that names
// no file (empty, the root itself, a character the device refuses).
bool device_parts(LPCWSTR device_path, std::vector<std::string>& parts) {
    if (device_path == nullptr) {
        return false;
    }
    std::size_t i = 0;
    while (device_path[i] != 0) {
        while (device_path[i] == u'\\' || device_path[i] == u'/') {
            ++i;
        }
        const std::size_t start = i;
        while (device_path[i] != 0 && device_path[i] != u'\\' && device_path[i] != u'/') {
            if (refused(device_path[i])) {
                return false;
            }
            ++i;
        }
        const std::size_t length = i - start;
        if (length == 0) {
            continue;
        }
        std::string part;
        if (!append_utf8(part, std::u16string_view(device_path + start, length), LoneSurrogate::Refuse)) {
            return false;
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
    return !parts.empty();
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

// ---- Finding an entry without following anybody else's link ---------------------

// A link is followed only when the player owns it, or the system does: a link that
// another user of a shared folder planted could otherwise lead the player's writes,
// or the bytes the player copies, anywhere the player can reach.
bool trusted_link(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

bool enter(Fd& dir, std::string_view name, int& links);

// Follows the entry `name` of folder `dir` through the links the player owns, each
// looked at through its own descriptor, so nothing is looked up by path twice. On
// success `dir` and `name` are the folder and name of the entry at the end of the
// chain, `entry` that entry opened as a path (empty when there is none there) and
// `st` its status. Refused: a link of anybody else, a chain of more than kMaxLinks,
// a step through something that is not a folder, and a link that leads nowhere.
bool follow(Fd& dir, std::string& name, Fd& entry, struct stat& st, int& links) {
    bool through_link = false;
    for (;;) {
        entry.reset(::openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry) {
            return errno == ENOENT && !through_link;
        }
        if (::fstat(entry.get(), &st) != 0) {
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            return true;
        }
        if (!trusted_link(st) || ++links > kMaxLinks) {
            return false;
        }
        std::array<char, PATH_MAX> target;
        const ssize_t n = ::readlinkat(entry.get(), "", target.data(), target.size());
        entry.reset();
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
            return false;
        }
        const std::string_view path(target.data(), static_cast<std::size_t>(n));
        if (path.front() == '/') {
            Fd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!root) {
                return false;
            }
            dir = std::move(root);
        }
        std::size_t start = 0;
        for (std::size_t slash; (slash = path.find('/', start)) != std::string_view::npos; start = slash + 1) {
            if (!enter(dir, path.substr(start, slash - start), links)) {
                return false;
            }
        }
        const std::string_view last = path.substr(start);
        if (last.empty() || last == "." || last == "..") {
            // The link names a folder: its entry is that folder itself.
            if (!enter(dir, last, links)) {
                return false;
            }
            name.assign(1, '.');  // the folder itself
        } else {
            name = std::string(last);
        }
        through_link = true;
    }
}

// Steps from folder `dir` into its entry `name`, which must be a folder once the
// player's links are followed.
bool enter(Fd& dir, std::string_view name, int& links) {
    if (name.empty() || name == ".") {
        return true;
    }
    if (name == "..") {
        Fd up(::openat(dir.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!up) {
            return false;
        }
        dir = std::move(up);
        return true;
    }
    std::string part(name);
    Fd entry;
    struct stat st {};
    if (!follow(dir, part, entry, st, links) || !entry || !S_ISDIR(st.st_mode)) {
        return false;
    }
    dir = std::move(entry);
    return true;
}

// Where a device path lands: the folder of its last part and that part (the lock
// lives beside it); then, once looked up, the folder, name and status of the entry
// at the end of the player's links (`entry` empty when nothing is there yet).
struct Place {
    Fd name_dir;
    std::string device_name;
    int folder_links = 0;  // links followed on the way to name_dir
    int links = 0;
    Fd dir;
    std::string name;
    Fd entry;
    struct stat st {};
};

// Steps to the folder of the device path's last part.
bool find_folder(LPCWSTR device_path, Place& place) {
    std::vector<std::string> parts;
    if (!device_parts(device_path, parts) || data_dir().empty()) {
        return false;
    }
    // The data folder itself is the one the player named; only what lies inside it
    // is held to the rules on links.
    Fd dir(::open(data_dir().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!enter(dir, parts[i], place.links)) {
            return false;
        }
    }
    place.name_dir = std::move(dir);
    place.device_name = parts.back();
    place.folder_links = place.links;
    return true;
}

// Looks the last part up, through the player's links.
bool find_entry(Place& place) {
    place.dir.reset(::fcntl(place.name_dir.get(), F_DUPFD_CLOEXEC, 0));
    place.name = place.device_name;
    place.links = place.folder_links;
    return place.dir && follow(place.dir, place.name, place.entry, place.st, place.links);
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

// ---- The copy ---------------------------------------------------------------------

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

void abandon_copy(FileSlot& f) {
    if (f.copy_fd >= 0) {
        close_fd(f.copy_fd);
        ::unlinkat(f.dir_fd, f.copy_name.c_str(), 0);
    }
}

// Decides where the writes of an exclusive writer go: to a new copy, or to the
// file in place. False when they can go nowhere.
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

std::filesystem::path home_folder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    // Without $HOME the home folder is the password database's, never the current one.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    int error;
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return found->pw_dir;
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
    const std::filesystem::path home = home_folder();
    if (home.empty()) {
        return {};  // no data folder: every open fails and the game plays with the defaults
    }
    return home / ".local" / "share" / "tanrok";
}

void set_data_dir(const std::filesystem::path& dir) {
    g_data_dir = dir;
    g_data_dir_set = true;
    if (dir.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    std::filesystem::create_directories(dir / "Windows", ignored);
}

std::optional<std::filesystem::path> host_path_of(LPCWSTR device_path) {
    std::vector<std::string> parts;
    if (!device_parts(device_path, parts) || data_dir().empty()) {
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
