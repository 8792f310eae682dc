// tanrok-script: the whole program on the headless host, driven by a script, with
// the program's shortcuts, and its own steps `board` and `state` added to the
// runner's.
#include "app/main_window.h"
#include "res/embedded_resources.h"
#include "res/shortcuts.h"
#include "tools/tanrok-script/script_steps.h"

int main(int argc, char** argv) {
    return tanrok::host::headless::script_main(argc, argv, WinMain, tanrok::embedded_resources(),
                                               tanrok::menu_shortcuts(), tanrok::script::program_step);
}
