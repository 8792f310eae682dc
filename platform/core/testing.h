// What tests, benchmarks and fuzz targets reach of the platform core beyond
// platform.h: the window manager's tree, surfaces and modal loops, the drawing
// objects' pixels and pools, the copies that say what they changed, the file
// layer's host paths and injected faults, the images and resources, the readers
// of the formats the core parses (bitmaps, resource images, waves, dialog and
// menu templates), the mixer, the shortcuts, and the platform UI's parts with
// where they are on the screen. Nothing else includes this: the hosts, the tools
// and the program stay on platform.h.
#pragma once

#include "platform/core/platform.h"

#include "platform/core/services/changed_copy.h"
#include "platform/core/services/dib.h"
#include "platform/core/services/files.h"
#include "platform/core/services/gdi.h"
#include "platform/core/services/images.h"
#include "platform/core/services/mixer.h"
#include "platform/core/services/resources.h"
#include "platform/core/controls/ui_command_bar.h"
#include "platform/core/controls/ui_dialog.h"
#include "platform/core/controls/ui_dialog_template.h"
#include "platform/core/controls/ui_draw.h"
#include "platform/core/controls/ui_edit_model.h"
#include "platform/core/controls/ui_layout.h"
#include "platform/core/controls/ui_menu_template.h"
#include "platform/core/services/wave.h"
#include "platform/core/windows/shortcuts.h"
#include "platform/core/windows/window_manager.h"
