// The tanrok page: the device's WinMain on the browser host, with the program's
// resources linked in and its shortcuts.
#include "platform/host/web/web_host.h"
#include "res/embedded_resources.h"
#include "res/shortcuts.h"

int main() { return tanrok::host::web::run_web(tanrok::embedded_resources(), tanrok::menu_shortcuts()); }
