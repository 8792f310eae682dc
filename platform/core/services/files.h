// The file layer's internals that tests and tools reach: where a device path lands
// on the host, and faults injected into the file calls (failed opens, reads, writes,
// seeks and closes, a full disk) for the hardening tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include <windows.h>

namespace tanrok::platform {

inline constexpr int kFileSlots = 32;

// Beside a host file NAME the layer keeps ".NAME.lock", whose advisory lock holds
// the share mode across processes, and, while an exclusive writer has it open,
// ".NAME.new", the copy that replaces NAME when the handle is closed (beside the
// file a link of the player's leads to, when NAME is one). Tests and tools may rely
// on these names.

// The host file a device path names, under the data folder; nullopt for a path that
// names no file (empty, the root itself, a character the device refuses) and when
// there is no data folder.
std::optional<std::filesystem::path> host_path_of(LPCWSTR device_path);

enum class FileCall { Open, Read, Write, Close, Seek };

struct FileFaults {
    // The Nth call of each kind from now fails (1: the next one); 0: none fails.
    int fail_open = 0;
    int fail_read = 0;
    int fail_write = 0;
    int fail_close = 0;
    int fail_seek = 0;
    // Bytes that writes may still put on the disk; a write beyond them stores what
    // fits and fails, as on a full disk. Negative: no limit.
    int64_t disk_space = -1;
    // Called before every file call with its kind and its number (1, 2, ...) since the
    // faults were set; a test may end the process here to model a kill.
    void (*before_call)(FileCall call, int number) = nullptr;
};

// Installs the faults and restarts the call counts.
void set_file_faults(const FileFaults& faults);
void clear_file_faults();

}  // namespace tanrok::platform
