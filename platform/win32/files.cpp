// The handheld's files on desktop Windows: the data folder, and CreateFileW for a
// device path, which maps under it (device_path.h). Reading, writing and closing
// are the system's own; share mode 0 is the system's own exclusive open. The
// folder may be shared with other users, so no link in it is followed: a file or
// folder under DIR that is a reparse point (a symbolic link or a junction) is
// refused as if it could not be opened.
#include "platform/win32/stand_in.h"

#include <shlobj.h>

#include <cwchar>
#include <filesystem>
#include <system_error>

#include "platform/win32/device_path.h"

namespace tanrok::win32 {

namespace {

std::wstring g_data_dir;
bool g_data_dir_set = false;

const std::wstring& data_dir() {
    if (!g_data_dir_set) {
        g_data_dir = default_data_dir();
        g_data_dir_set = true;
    }
    return g_data_dir;
}

std::wstring environment(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size <= 1) {
        return {};
    }
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

bool reparse_point(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Whether any folder between DIR and the file is a link.
bool linked_folder(const std::wstring& dir, const std::wstring& path) {
    for (std::size_t end = path.find(L'\\', dir.size() + 1); end != std::wstring::npos;
         end = path.find(L'\\', end + 1)) {
        if (reparse_point(path.substr(0, end))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::wstring default_data_dir() {
    if (std::wstring dir = environment(L"TANROK_DATA_DIR"); !dir.empty()) {
        return dir;
    }
    std::wstring appdata = environment(L"APPDATA");
    if (appdata.empty()) {
        PWSTR known = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known))) {
            appdata = known;
        }
        CoTaskMemFree(known);
    }
    return appdata.empty() ? std::wstring(L"Tanrok") : appdata + L"\\Tanrok";
}

void set_data_dir(const std::wstring& dir) {
    g_data_dir = dir;
    g_data_dir_set = true;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(dir), ignored);
    CreateDirectoryW((dir + L"\\Windows").c_str(), nullptr);
}

HANDLE WINAPI create_device_file(LPCWSTR device_path, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE template_file) {
    if (device_path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring& dir = data_dir();
    const auto path = map_device_path(dir, std::wstring_view(device_path, std::wcslen(device_path)));
    if (!path) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    if (linked_folder(dir, *path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Opened as the link itself when the file is one, so that nothing goes through it.
    HANDLE file = CreateFileW(path->c_str(), access, share_mode, security, disposition,
                              flags | FILE_FLAG_OPEN_REPARSE_POINT, template_file);
    if (file == INVALID_HANDLE_VALUE) {
        return file;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

}  // namespace tanrok::win32
