// What tests, benchmarks and fuzz targets reach of the platform core beyond
// platform.h: the window manager's tree, surfaces and modal loops, the drawing
// objects' pixels and pools, the file layer's host paths and injected faults, the
// images and resources, the readers of the formats the core parses (bitmaps,
// resource images, waves, dialog and menu templates), the mixer, the shortcuts, and
// the platform UI's parts with where they are on the screen. Nothing else includes
// this: the hosts, the tools and the program stay on platform.h.
#pragma once

#include "platform/core/platform.h"

#include "platform/core/dib.h"
#include "platform/core/files.h"
#include "platform/core/gdi.h"
#include "platform/core/images.h"
#include "platform/core/mixer.h"
#include "platform/core/resources.h"
#include "platform/core/shortcuts.h"
#include "platform/core/ui_command_bar.h"
#include "platform/core/ui_dialog.h"
#include "platform/core/ui_dialog_template.h"
#include "platform/core/ui_draw.h"
#include "platform/core/ui_edit_model.h"
#include "platform/core/ui_layout.h"
#include "platform/core/ui_menu_template.h"
#include "platform/core/wave.h"
#include "platform/core/window_manager.h"
