// The few text routines the program needs, its own instead of a C runtime's:
// bounded, plain, and only what its callers use. (What the compiler itself
// emits calls to, memset, memcpy and the stack probe, is in
// compiler_calls.cpp.)
#pragma once

// The number of characters of text before its NUL.
unsigned TextLength(const wchar_t* text);

// How ContainsText compares. Exact: character for character. AnyCase: a
// letter a to z of part matches that letter in either case, every other
// character of part only itself (so part is written in lower case; a look-alike
// beyond ASCII, a fullwidth slash or letter, is never the character it looks
// like). AnyCaseArgument: as AnyCase, and only where part stands as an argument
// of its own: outside double quotes, with the text's start or a blank before it
// and the text's end or a blank after it (a blank is any character from 0x01
// to 0x20; each '"' turns quoting on or off).
enum class TextMatch { Exact, AnyCase, AnyCaseArgument };

// True when part occurs anywhere in text, compared as match says. An empty
// part occurs in every text; as an argument, only where two of the text's
// ends and its blanks stand side by side outside quotes (in the empty text,
// or beside a blank at either end, or between two blanks).
bool ContainsText(const wchar_t* text, const wchar_t* part, TextMatch match = TextMatch::Exact);

// The last occurrence of character in text, or null when there is none.
wchar_t* FindLast(wchar_t* text, wchar_t character);

// Writes format into destination with each "%s" replaced by the next argument,
// a wide string copied exactly ('%' and '\' in it are plain characters). Any
// other character of the format, a '%' not followed by 's' included, is copied
// as it stands. Returns the number of characters written without the NUL; when
// the whole text and its NUL do not fit capacity, returns -1 and leaves the
// empty string (nothing at all when capacity is 0): a text is never cut.
int FormatBounded(wchar_t* destination, unsigned capacity, const wchar_t* format, ...);
