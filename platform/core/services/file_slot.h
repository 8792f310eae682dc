// What the file layer's parts share: a descriptor that closes itself, and the slot
// behind each file handle with its descriptors (the file, the copy that replaces
// it, the lock file, the folder of its entry) and what its open decided.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>

namespace tanrok::platform::files {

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

inline void close_fd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace tanrok::platform::files
