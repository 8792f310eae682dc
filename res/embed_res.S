/* The compiled resource image, placed in the program's read-only data. */
    .section .rodata
    .balign 16
    .global tanrok_res_begin
    .global tanrok_res_end
tanrok_res_begin:
    .incbin TANROK_RES_PATH
tanrok_res_end:
    .byte 0
    .section .note.GNU-stack,"",@progbits
