// The inflater of a build of several languages, by table: stored, fixed and
// dynamic blocks, two blocks one after the other, the stop once the wanted
// bytes are out, too little room, a block type or a code it cannot hold, a
// match before the start, and every stream cut short at each of its bytes.
// Each stream lies at the end of its memory with none after it, so that a
// read past its end stops the test.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "inflate.h"

namespace {

int failures = 0;
int cases = 0;

void Check(bool ok, const char* what, unsigned detail = 0) {
  ++cases;
  if (!ok) {
    ++failures;
    printf("FAILED %s (%u)\n", what, detail);
  }
}

// Made by Python's zlib (raw deflate, wbits -15): level 0; strategy Z_FIXED;
// level 9; level 0 with Z_FULL_FLUSH and then a Z_FIXED stream.
const char kStoredText[] = "Stored, as it is: 0123456789.";
const unsigned char kStored[] = {1,  29, 0,   226, 255, 83,  116, 111, 114, 101, 100, 44,
                                 32, 97, 115, 32,  105, 116, 32,  105, 115, 58,  32,  48,
                                 49, 50, 51,  52,  53,  54,  55,  56,  57,  46};
const char kFixedText[] = "abcabcabcabc, a fixed block: abcabcabc!";
const unsigned char kFixed[] = {75, 76,  74,  78,  132, 33,  29,  133, 68, 133, 180, 204, 138, 212,
                                20, 133, 164, 156, 252, 228, 108, 43,  5,  184, 140, 34,  0};
const char kDynamicText[] =
    "Velmarinth Quorv is installed. Velmarinth Quorv is installed. Velmarinth Quorv is installed. "
    "A skull icon is now on your Desktop and in the Start Menu. Click OK to open the app. "
    "Velmarinth Quorv could not be removed.";
const unsigned char kDynamic[] = {
    165, 141, 193, 10,  194, 48,  16,  68,  127, 101, 190, 160, 255, 32,  245, 38,  34,
    69,  232, 61,  38,  11,  93,  178, 221, 13,  201, 166, 226, 223, 27,  241, 234, 205,
    219, 192, 155, 153, 183, 146, 236, 161, 178, 250, 134, 165, 91,  61,  192, 13,  172,
    205, 131, 8,   165, 9,   235, 95,  248, 132, 150, 187, 8,   56,  154, 126, 144, 218,
    19,  35,  189, 172, 87,  156, 169, 101, 183, 130, 160, 105, 76,  224, 27,  225, 238,
    161, 58,  174, 164, 125, 194, 44,  28,  51,  110, 23,  184, 193, 10,  125, 11,  161,
    148, 31,  206, 104, 93,  210, 248, 118, 60,  8,   149, 118, 59,  134, 251, 13};
const char kTwoBlocksText[] = "first, stored; then fixed, fixed, fixed.";
const unsigned char kTwoBlocks[] = {
    0, 15, 0, 240, 255, 102, 105, 114, 115, 116, 44, 32,  115, 116, 111, 114, 101, 100, 59,  32,
    0, 0,  0, 255, 255, 43,  201, 72,  205, 83,  72, 203, 172, 72,  77,  209, 65,  161, 244, 0};

// Bits as a stream holds them, from the lowest of each byte up: a field's
// lowest bit first, a Huffman code's highest bit first.
struct BitWriter {
  unsigned char bytes[64] = {};
  unsigned count = 0;
  void Field(unsigned value, unsigned bits) {
    for (unsigned i = 0; i < bits; ++i, ++count)
      bytes[count / 8] |= static_cast<unsigned char>((value >> i & 1) << count % 8);
  }
  void Code(unsigned code, unsigned bits) {
    while (bits--) Field(code >> bits & 1, 1);
  }
  unsigned Size() const { return (count + 7) / 8; }
};

// A last block of a fixed code whose first symbol is a match 1 back (length
// code 257, distance code 0): nothing is out yet to copy from.
BitWriter MatchBeforeTheStart() {
  BitWriter stream;
  stream.Field(1, 1);
  stream.Field(1, 2);
  stream.Code(1, 7);
  stream.Code(0, 5);
  stream.Code(0, 7);  // the end of the block
  return stream;
}

// A dynamic block that gives 288 literal/length codes and 32 distance codes,
// more than there are: its code-length code holds 0 and 18 (a run of zeros),
// and runs of 138, 138 and 44 zeros fill all 320 lengths.
BitWriter TooManyCodes() {
  BitWriter stream;
  stream.Field(1, 1);
  stream.Field(2, 2);
  stream.Field(288 - 257, 5);
  stream.Field(32 - 1, 5);
  stream.Field(4 - 4, 4);  // the lengths of 16, 17, 18, 0: 0, 0, 1, 1
  const unsigned lengths[] = {0, 0, 1, 1}, runs[] = {138, 138, 44};
  for (unsigned length : lengths) stream.Field(length, 3);
  for (unsigned run : runs) {
    stream.Code(1, 1);  // 18
    stream.Field(run - 11, 7);
  }
  return stream;
}

// packed copied to the end of its memory: the page after it is not readable.
const unsigned char* AtTheEnd(const unsigned char* packed, unsigned size) {
  static unsigned char* pages = nullptr;
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const unsigned page = system.dwPageSize;
  if (!pages) {
    pages = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD was;
    if (!pages || !VirtualProtect(pages + page, page, PAGE_NOACCESS, &was)) {
      printf("FAILED: the test could not make its guarded memory\n");
      ExitProcess(2);
    }
  }
  unsigned char* at = pages + page - size;
  memcpy(at, packed, size);
  return at;
}

struct Case {
  const char* what;
  const unsigned char* packed;
  unsigned size;
  unsigned capacity, wanted;
  const char* expected;  // its first wanted bytes; null when it must fail
};

void Run(const Case& c) {
  unsigned char out[512];
  memset(out, 0xAA, sizeof(out));
  bool ok = Inflate(AtTheEnd(c.packed, c.size), c.size, out, c.capacity, c.wanted);
  Check(ok == (c.expected != nullptr), c.what);
  if (ok && c.expected) Check(memcmp(out, c.expected, c.wanted) == 0, c.what);
}

// A read past a stream's end ends the test at once, as a failure (not in
// the platform's debugger, which would wait).
LONG WINAPI ReadPastTheEnd(EXCEPTION_POINTERS* exception) {
  printf("FAILED: exception %08lx at %p: the inflater read past its input\n",
         exception->ExceptionRecord->ExceptionCode, exception->ExceptionRecord->ExceptionAddress);
  fflush(stdout);
  ExitProcess(1);
}

}  // namespace

int main() {
  SetUnhandledExceptionFilter(ReadPastTheEnd);
  const unsigned stored = sizeof(kStoredText) - 1, fixed = sizeof(kFixedText) - 1,
                 dynamic = sizeof(kDynamicText) - 1, two = sizeof(kTwoBlocksText) - 1;
  const unsigned char badType[] = {0x07}, badTypeNotLast[] = {0x06};
  const unsigned char storedWrongComplement[] = {1, 3, 0, 0xFC, 0xFE, 'a', 'b', 'c'};
  const BitWriter matchBeforeTheStart = MatchBeforeTheStart(), tooManyCodes = TooManyCodes();
  const Case table[] = {
      {"stored", kStored, sizeof(kStored), stored, stored, kStoredText},
      {"fixed", kFixed, sizeof(kFixed), fixed, fixed, kFixedText},
      {"dynamic", kDynamic, sizeof(kDynamic), dynamic, dynamic, kDynamicText},
      {"a stored block, then a fixed one", kTwoBlocks, sizeof(kTwoBlocks), two, two,
       kTwoBlocksText},
      {"more room than needed", kDynamic, sizeof(kDynamic), 512, dynamic, kDynamicText},
      {"stops once the wanted bytes are out: no room for the rest", kDynamic, sizeof(kDynamic), 100,
       100, kDynamicText},
      {"the wanted bytes in the second block", kTwoBlocks, sizeof(kTwoBlocks), 20, 20,
       kTwoBlocksText},
      {"too little room, stored", kStored, sizeof(kStored), stored - 1, stored, nullptr},
      {"too little room, fixed", kFixed, sizeof(kFixed), fixed - 1, fixed, nullptr},
      {"too little room, dynamic", kDynamic, sizeof(kDynamic), dynamic - 1, dynamic, nullptr},
      {"too little room for a match", kFixed, sizeof(kFixed), 5, 6, nullptr},
      {"more wanted than the stream holds", kFixed, sizeof(kFixed), 512, fixed + 1, nullptr},
      {"block type 3, the last", badType, sizeof(badType), 64, 1, nullptr},
      {"block type 3, not the last", badTypeNotLast, sizeof(badTypeNotLast), 64, 1, nullptr},
      {"a stored length whose complement is wrong", storedWrongComplement,
       sizeof(storedWrongComplement), 64, 3, nullptr},
      {"a match before the start", matchBeforeTheStart.bytes, matchBeforeTheStart.Size(), 64, 1,
       nullptr},
      {"more codes than there are", tooManyCodes.bytes, tooManyCodes.Size(), 64, 1, nullptr},
      {"no input at all", kFixed, 0, 64, 1, nullptr},
  };
  for (const Case& c : table) Run(c);

  // Cut short at each byte: never read past the cut, and true only with
  // every wanted byte out, right (the cut took only the end of the block).
  const Case streams[] = {
      {"stored cut short", kStored, sizeof(kStored), stored, stored, kStoredText},
      {"fixed cut short", kFixed, sizeof(kFixed), fixed, fixed, kFixedText},
      {"dynamic cut short", kDynamic, sizeof(kDynamic), dynamic, dynamic, kDynamicText},
      {"two blocks cut short", kTwoBlocks, sizeof(kTwoBlocks), two, two, kTwoBlocksText},
  };
  for (const Case& c : streams) {
    for (unsigned cut = 0; cut < c.size; ++cut) {
      unsigned char out[512];
      memset(out, 0, sizeof(out));
      bool ok = Inflate(AtTheEnd(c.packed, cut), cut, out, c.capacity, c.wanted);
      Check(!ok || memcmp(out, c.expected, c.wanted) == 0, c.what, cut);
      // Half a stream cannot hold its whole text.
      if (cut <= c.size / 2) Check(!ok, c.what, cut);
    }
  }
  printf("%d of %d cases failed\n", failures, cases);
  return failures == 0 ? 0 : 1;
}
