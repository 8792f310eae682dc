// Device paths on the host: the data folder, the parts of a path in UTF-8 (a lone
// surrogate or a character the device refuses names no file), and the walk to an
// entry that follows only the links the player (or the system) owns, each looked
// at through its own descriptor.
#include "platform/core/services/file_paths.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/platform.h"
#include "platform/core/services/files.h"
#include "platform/core/services/utf.h"

namespace tanrok::platform {
namespace {

// Links followed for one open before it counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;

std::filesystem::path g_data_dir;
bool g_data_dir_set = false;

using files::Fd;
using files::Place;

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

namespace files {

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

bool find_entry(Place& place) {
    place.dir.reset(::fcntl(place.name_dir.get(), F_DUPFD_CLOEXEC, 0));
    place.name = place.device_name;
    place.links = place.folder_links;
    return place.dir && follow(place.dir, place.name, place.entry, place.st, place.links);
}

}  // namespace files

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

}  // namespace tanrok::platform
