// The few text routines the program needs, its own instead of a C runtime's:
// bounded, plain, and only what its callers use. (What the compiler itself
// emits calls to, memset, memcpy and the stack probe, is in
// compiler_calls.cpp.)
#pragma once

// The number of characters of text before its NUL.
unsigned TextLength(const wchar_t* text);

// True when a and b hold the same characters, compared exactly.
bool IsSameText(const wchar_t* a, const wchar_t* b);

// True when part occurs anywhere in text, byte for byte; an empty part occurs
// in every text.
bool ContainsText(const char* text, const char* part);

// The last occurrence of character in text, or null when there is none.
wchar_t* FindLast(wchar_t* text, wchar_t character);

// Writes format into destination with each "%s" replaced by the next argument,
// a wide string copied exactly ('%' and '\' in it are plain characters). Any
// other character of the format, a '%' not followed by 's' included, is copied
// as it stands. Returns the number of characters written without the NUL; when
// the whole text and its NUL do not fit capacity, returns -1 and leaves the
// empty string (nothing at all when capacity is 0): a text is never cut.
int FormatBounded(wchar_t* destination, unsigned capacity, const wchar_t* format, ...);
