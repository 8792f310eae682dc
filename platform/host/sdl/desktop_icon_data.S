/* The desktop icon's PNG, placed in the host's read-only data. */
    .section .rodata
    .global tanrok_desktop_icon_begin
    .global tanrok_desktop_icon_end
tanrok_desktop_icon_begin:
    .incbin TANROK_DESKTOP_ICON_PATH
tanrok_desktop_icon_end:
    .byte 0
    .section .note.GNU-stack,"",@progbits
