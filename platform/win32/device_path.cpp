// The handheld's path space under the data folder (see device_path.h).
#include "platform/win32/device_path.h"

#include <vector>

namespace tanrok::win32 {

namespace {

bool separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool refused(wchar_t c) {
    return c < 0x20 || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|';
}

// Folds ASCII letters only, so the comparison does not depend on the locale.
wchar_t upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The desktop opens a device, not a file, for these names, whatever follows the dot.
bool reserved_device(std::wstring_view part) {
    // Without a dot, find gives npos and substr keeps the whole part; "nul.tar.gz" is cut at its
    // first dot to "nul".
    std::wstring_view stem = part.substr(0, part.find(L'.'));
    // Blanks before the dot do not hide a device: "CON .txt" leaves "CON".
    while (!stem.empty() && stem.back() == L' ') {
        stem.remove_suffix(1);
    }
    auto is = [stem](std::wstring_view name) {
        if (stem.size() != name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            // Only the stem is folded, so the names passed in must be upper case.
            if (upper(stem[i]) != name[i]) return false;
        }
        return true;
    };
    if (is(L"CON") || is(L"PRN") || is(L"AUX") || is(L"NUL")) {
        return true;
    }
    // The length test lets "COM10" through, and the digit range "COM0".
    if (stem.size() == 4 && stem[3] >= L'1' && stem[3] <= L'9') {
        return is(std::wstring(L"COM") + stem[3]) || is(std::wstring(L"LPT") + stem[3]);
    }
    return false;
}

}  // namespace

std::optional<std::wstring> map_device_path(std::wstring_view data_dir, std::wstring_view device_path) {
    std::vector<std::wstring_view> parts;
    std::size_t i = 0;
    while (i < device_path.size()) {
        while (i < device_path.size() && separator(device_path[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < device_path.size() && !separator(device_path[i])) {
            // Checked while scanning, so a bad character refuses the path even in a part that a
            // later ".." would remove, as in "a:\..\b".
            if (refused(device_path[i])) {
                return std::nullopt;
            }
            ++i;
        }
        const std::wstring_view part = device_path.substr(start, i - start);
        if (part.empty() || part == L".") {
            continue;
        }
        // Must come before the trailing period test below, which would refuse "..".
        if (part == L"..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        if (part.back() == L' ' || part.back() == L'.' || reserved_device(part)) {
            return std::nullopt;
        }
        parts.push_back(part);
    }
    // Reached with no parts for "", "\" or "a\..", which name the root and no file.
    if (parts.empty()) {
        return std::nullopt;
    }
    std::wstring path(data_dir);
    for (const std::wstring_view part : parts) {
        // A folder that already ends in a separator gets no second one, and an empty one leaves
        // the result relative.
        if (!path.empty() && !separator(path.back())) {
            path += L'\\';
        }
        path += part;
    }
    return path;
}

}  // namespace tanrok::win32
