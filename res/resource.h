// Identifiers of the program's resources, menu commands and dialog controls.
// Included by the game code and by tanrok.rc.
#pragma once

#define IDR_MAINMENU 102
#define IDI_APP 103
#define IDD_NAME 105
#define IDR_WAVE_BGM 109
#define IDR_WAVE_DEADEND 110
#define IDR_WAVE_CLEAR 111
#define IDB_PANEL 112
#define IDB_TILES 113

#define IDC_NAME_EDIT 1000

#define IDM_FILE_UNDO 40002
#define IDM_FILE_QUIT 40003
#define IDM_HELP_ABOUT 40004
#define IDM_FILE_NEW 40005
#define IDM_OPTION_GRAVITY 40006
#define IDM_FILE_HINT 40008
#define IDM_FILE_HIGHSCORE 40009
#define IDM_OPTION_EASY 40011
#define IDM_OPTION_NORMAL 40012
#define IDM_OPTION_BGM_ON 40013
#define IDM_OPTION_BGM_OFF 40014
