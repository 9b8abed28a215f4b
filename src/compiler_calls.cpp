// What the compiler itself emits calls to, defined by the program in place of
// a C runtime's: memset and memcpy for a structure set to zero or copied whole,
// and the stack probe for a frame larger than a page. Only the program's image
// links this file; a program with a C runtime takes that runtime's.
#include <stddef.h>

// Written with string instructions: a loop here could be turned by the
// compiler into a call to the very function it is in.
extern "C" void* memset(void* destination, int value, size_t count) {
  void* start = destination;
  asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
  return start;
}

extern "C" void* memcpy(void* destination, const void* source, size_t count) {
  void* start = destination;
  asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
  return start;
}

// A frame of rax bytes below the caller's stack pointer: each page of it is
// touched in order, from the top, so that the platform's guard page moves down
// ahead of it (touching past the guard page ends the process). All registers
// are kept.
asm(".text\n"
    ".globl ___chkstk_ms\n"
    "___chkstk_ms:\n"
    "  pushq %rcx\n"
    "  pushq %rax\n"
    "  leaq 24(%rsp), %rcx\n"  // the caller's stack pointer
    "  cmpq $0x1000, %rax\n"
    "  jb 2f\n"
    "1:\n"
    "  subq $0x1000, %rcx\n"
    "  orq $0, (%rcx)\n"
    "  subq $0x1000, %rax\n"
    "  cmpq $0x1000, %rax\n"
    "  ja 1b\n"
    "2:\n"
    "  subq %rax, %rcx\n"
    "  orq $0, (%rcx)\n"
    "  popq %rax\n"
    "  popq %rcx\n"
    "  ret\n");
