// Where a device path lands on the host: under the data folder, each part in UTF-8,
// never above the data folder, and inside it through no link but the player's own.
#pragma once

#include <sys/stat.h>

#include <windows.h>

#include <string>

#include "platform/core/services/file_slot.h"

namespace tanrok::platform::files {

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

// Steps to the folder of the device path's last part; false for a path that names
// no file, no data folder, or a step that is refused.
bool find_folder(LPCWSTR device_path, Place& place);
// Looks the last part up, through the player's links.
bool find_entry(Place& place);

}  // namespace tanrok::platform::files
