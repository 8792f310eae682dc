// A program's life on the platform: its start (the module's resources, the data
// folder, the random source and the shortcuts, then WinMain) and the reset that
// ends it, which runs every part's own reset in turn so that the next program in
// the same process starts as a fresh one would.
#include "platform/core/platform.h"

#include "platform/core/services/files.h"
#include "platform/core/internal.h"
#include "platform/core/windows/compositor.h"
#include "platform/core/windows/shortcuts.h"

namespace tanrok::platform {

void attach_host(host::Host* host) {
    set_attached_host(host);
    wm::damage_all();
}

int start_program(const StartOptions& options, WinMainFn win_main) {
    set_module_resources(options.resources);
    set_data_dir(options.data_dir ? *options.data_dir : default_data_dir());
    if (!options.random.empty()) set_random_option(options.random);
    set_shortcuts(options.shortcuts);
    std::u16string command_line = options.command_line;
    return win_main(module_instance(), nullptr, command_line.data(), SW_SHOW);
}

void reset_platform() {
    // The windows go first: their procedures may still play a sound, write a file
    // or be watched on the way out.
    reset_window_manager();
    reset_sound();
    set_observer(nullptr);
    reset_shortcuts();
    clear_file_faults();
}

}  // namespace tanrok::platform
