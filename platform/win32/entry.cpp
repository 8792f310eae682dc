// The program's entry on desktop Windows: the desktop's wide wWinMain reads the
// command line (options.h), sets up the data folder and the random source as the
// Linux hosts do, and calls the handheld's WinMain, which the game defines, with
// no previous instance. The module's resources are the executable's own.
#include "platform/win32/stand_in.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/core/platform.h"
#include "platform/win32/options.h"

namespace {

// A program without a console has no standard handles: the text goes into a box.
void tell(const std::string& text, bool error) {
    HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (out != nullptr && out != INVALID_HANDLE_VALUE &&
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        return;
    }
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    MessageBoxW(nullptr, wide.c_str(), L"Tanrok for CE", MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

int usage_error(const std::string& message) {
    tell("tanrok: " + message + "\n" + tanrok::win32::kUsage, true);
    return 2;
}

}  // namespace

extern "C" int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int nShowCmd) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> args;
    for (int i = 1; argv != nullptr && i < count; ++i) {
        args.emplace_back(argv[i]);
    }
    LocalFree(argv);
    const std::vector<std::wstring_view> views(args.begin(), args.end());

    tanrok::win32::Options options;
    std::string error;
    if (!tanrok::win32::parse_options(views, options, error)) {
        return usage_error(error);
    }
    switch (options.action) {
        case tanrok::win32::Options::Action::Help:
            tell(tanrok::win32::kUsage, false);
            return 0;
        case tanrok::win32::Options::Action::Version:
            tell("tanrok " TANROK_VERSION "\n", false);
            return 0;
        case tanrok::win32::Options::Action::Run:
            break;
    }
    if (options.random && !tanrok::platform::set_random_option(*options.random)) {
        return usage_error("--random needs zero, count or list:V,V,... with 32-bit values, not '" + *options.random +
                           "'");
    }
    tanrok::win32::set_data_dir(options.data_dir ? *options.data_dir : tanrok::win32::default_data_dir());
    return WinMain(hInstance, nullptr, options.passed_on.data(), nShowCmd);
}
