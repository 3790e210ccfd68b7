/* The pictures blob drawn by make_pictures, embedded as read-only data. */
        .section .rodata.sekuyado_pictures, "a"
        .balign 16
        .globl sekuyado_pictures_blob
        .type sekuyado_pictures_blob, @object
sekuyado_pictures_blob:
        .incbin PICTURES_BLOB_FILE
        .size sekuyado_pictures_blob, . - sekuyado_pictures_blob
        .globl sekuyado_pictures_blob_end
sekuyado_pictures_blob_end:
        .byte 0
        .section .note.GNU-stack, "", @progbits
