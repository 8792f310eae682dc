// Style and identifier values the resource script needs; the resource compiler
// knows the statement keywords but not these numbers.
#pragma once

#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x0800L
#define BS_PUSHBUTTON 0x0L
#define BS_DEFPUSHBUTTON 0x1L
#define SS_LEFT 0x0L
#define ES_LEFT 0x0L
#define ES_AUTOHSCROLL 0x80L
#define IDOK 1
#define IDCANCEL 2
#define LANG_JAPANESE 0x11
#define SUBLANG_DEFAULT 0x01
#define LANG_NEUTRAL 0x00
#define SUBLANG_NEUTRAL 0x00
