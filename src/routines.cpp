// The program's own text routines, bounded, in place of a C runtime's.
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
