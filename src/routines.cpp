// The program's own text routines: the bounded formatter, length and search.
#include "routines.h"

#include <stdarg.h>
#include <stddef.h>

unsigned TextLength(const wchar_t* text) {
  unsigned length = 0;
  while (text[length] != L'\0') ++length;
  return length;
}

// As AnyCase compares: found is wanted, or wanted is a letter a to z and
// found the same letter in either case.
static bool IsSameInAnyCase(wchar_t found, wchar_t wanted) {
  return found == wanted || ((found | (L'a' - L'A')) == wanted && wanted >= L'a' && wanted <= L'z');
}

// The text's end (its NUL) counts as a blank.
static bool IsBlankOrEnd(wchar_t character) { return character <= L' '; }

bool ContainsText(const wchar_t* text, const wchar_t* part, TextMatch match) {
  bool quoted = false;
  for (const wchar_t* at = text;; ++at) {
    const wchar_t* found = at;
    const wchar_t* wanted = part;
    while (*wanted != L'\0' &&
           (match == TextMatch::Exact ? *found == *wanted : IsSameInAnyCase(*found, *wanted)))
      ++found, ++wanted;
    if (*wanted == L'\0' &&
        (match != TextMatch::AnyCaseArgument ||
         (!quoted && (at == text || IsBlankOrEnd(at[-1])) && IsBlankOrEnd(*found))))
      return true;
    if (*at == L'\0') return false;
    if (*at == L'"') quoted = !quoted;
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
