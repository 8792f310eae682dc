// The tanrok program: the device's WinMain on the SDL2 host, in a desktop window,
// with the program's resources linked in and its shortcuts.
#include <windows.h>

#include "platform/host/sdl/sdl_host.h"
#include "res/embedded_resources.h"
#include "res/shortcuts.h"

int main(int argc, char** argv) {
    return tanrok::host::sdl::run_sdl(argc, argv, WinMain, tanrok::embedded_resources(), tanrok::menu_shortcuts());
}
