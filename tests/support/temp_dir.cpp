#include "tests/support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tanrok::support {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& label) {
    std::string pattern = (fs::temp_directory_path() / ("tanrok-" + label + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder: " + std::string(std::strerror(errno)));
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // A test may have taken the owner's rights away from a folder (to refuse a
    // write); give them back, links left alone, so everything can be removed.
    std::error_code ignored;
    ::chmod(path_.c_str(), 0700);
    for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            ::chmod(it->path().c_str(), (st.st_mode & 07777) | 0700);
        }
    }
    fs::remove_all(path_, ignored);
}

}  // namespace tanrok::support
