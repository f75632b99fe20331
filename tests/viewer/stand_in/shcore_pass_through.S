/* One jump per passed-through export, through a slot that DllMain fills
   with the system shcore's function; x86-64, GNU assembler syntax. */
#define PASS(name)                          \
    .section .text;                         \
    .globl name;                            \
    .p2align 4;                             \
name:                                       \
    jmp *stand_in_real_##name(%rip);        \
    .section .data;                         \
    .globl stand_in_real_##name;            \
    .p2align 3;                             \
stand_in_real_##name:                       \
    .quad 0;                                \
    .section .drectve;                      \
    .ascii " -export:" #name;

#include "tests/viewer/stand_in/shcore_pass_through.inc"
