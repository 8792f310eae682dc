// The handheld's file names on a desktop file system. The handheld has one tree and
// no current folder, so every path is taken from its root, and that root is the
// data folder: "\Windows\Tanrokv1.hsc" is DIR\Windows\Tanrokv1.hsc. Plain C++ on
// wide strings, so that the mapping is tested on the build machine as well.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tanrok::win32 {

// DIR and the parts of device_path, joined by '\'. "\" and "/" both separate;
// empty parts and "." are skipped, and ".." at the root stays at the root, so no
// device path leaves DIR. Nothing for a path that names no file, or with a part
// the desktop would not take as the same name: a character the handheld refuses
// (a control character or : * ? " < > |, a drive letter's colon among them), a
// trailing space or period (the desktop drops them), or a reserved device name
// (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, with or without an extension).
std::optional<std::wstring> map_device_path(std::wstring_view data_dir, std::wstring_view device_path);

}  // namespace tanrok::win32
