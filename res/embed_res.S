/* The compiled resource image, placed in the program's read-only data. */
#if defined(__wasm__)
    /* A WebAssembly object: a named data section, and a size for each symbol. */
    .section .rodata.tanrok_res,"",@
    .global tanrok_res_begin
    .global tanrok_res_end
    .p2align 4
tanrok_res_begin:
    .incbin TANROK_RES_PATH
    .size tanrok_res_begin, . - tanrok_res_begin
tanrok_res_end:
    .byte 0
    .size tanrok_res_end, 1
#else
    .section .rodata
    .balign 16
    .global tanrok_res_begin
    .global tanrok_res_end
tanrok_res_begin:
    .incbin TANROK_RES_PATH
tanrok_res_end:
    .byte 0
    .section .note.GNU-stack,"",@progbits
#endif
