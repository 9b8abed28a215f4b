#include "routines.h"

#include <stdarg.h>
#include <stddef.h>

unsigned TextLength(const wchar_t* text) {
  unsigned length = 0;
  while (text[length] != L'\0') ++length;
  return length;
}

bool IsSameText(const wchar_t* a, const wchar_t* b) {
  for (; *a == *b; ++a, ++b)
    if (*a == L'\0') return true;
  return false;
}

bool ContainsText(const char* text, const char* part) {
  for (;; ++text) {
    unsigned matched = 0;
    while (part[matched] != '\0' && text[matched] == part[matched]) ++matched;
    if (part[matched] == '\0') return true;
    if (*text == '\0') return false;
  }
}

wchar_t* FindLast(wchar_t* text, wchar_t character) {
  wchar_t* last = nullptr;
  for (; *text != L'\0'; ++text)
    if (*text == character) last = text;
  return last;
}

int FormatBounded(wchar_t* destination, unsigned capacity, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  unsigned written = 0;
  bool fits = true;
  for (const wchar_t* at = format; *at != L'\0'; ++at) {
    const wchar_t* piece = at;
    unsigned pieceLength = 1;
    if (at[0] == L'%' && at[1] == L's') {
      piece = va_arg(arguments, const wchar_t*);
      pieceLength = TextLength(piece);
      ++at;
    }
    // The piece and, after it, at least the NUL.
    if (pieceLength >= capacity - written) {
      fits = false;
      break;
    }
    for (unsigned i = 0; i < pieceLength; ++i) destination[written++] = piece[i];
  }
  va_end(arguments);
  if (!fits || written >= capacity) {
    if (capacity > 0) destination[0] = L'\0';
    return -1;
  }
  destination[written] = L'\0';
  return static_cast<int>(written);
}

// The compiler emits calls to these for a structure set to zero or copied
// whole, and to the stack probe for a frame larger than a page. Written with
// string instructions: a loop here could be turned into a call to itself.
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
