// The program's own text routines, by table: FormatBounded's "%s" takes a
// wide string copied exactly, a text never goes past its capacity and one that
// does not fit leaves the empty string; length and search (exact, in any
// letter case, as an argument of its own) as their callers rely on them.
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include "layout.h"
#include "routines.h"

namespace {

// Check alone changes these two counters; main prints them and makes the exit code from the
// failures.
int failures = 0;
int cases = 0;

// A failed check is printed and counted but stops nothing, so one run names every row that fails.
void Check(bool ok, const char* what) {
  ++cases;
  if (!ok) {
    ++failures;
    printf("FAILED %s\n", what);
  }
}

// One call of FormatBounded and its outcome. Arguments a row leaves out are null, as aggregate
// initialization zeroes them. expectedResult is the text's length without the terminator, or -1
// when it does not fit; a null expected means that the buffer must stay untouched.
struct FormatCase {
  const char* what;
  const wchar_t* format;
  const wchar_t* arguments[3];
  unsigned capacity;
  const wchar_t* expected;  // the empty string when the text must not fit
  int expectedResult;
};

void FormatCases() {
  static wchar_t arg243[244], arg244[245], fits259[260];
  wmemset(arg243, L'a', 243);
  wmemset(arg244, L'a', 244);
  swprintf(fits259, 260, L"%ls\\VelmarinthQuorv", arg243);
  const FormatCase formatCases[] = {
      {"wide argument",
       L"%s\\VelmarinthQuorv",
       {L"C:\\Users\\u\\AppData\\Local"},
       PathCapacity,
       L"C:\\Users\\u\\AppData\\Local\\VelmarinthQuorv",
       40},
      {"percent signs and conversions in an argument",
       L"\"%s\" /uninstall",
       {L"C:\\100% %s %d %n %%\\x"},
       PathCapacity,
       L"\"C:\\100% %s %d %n %%\\x\" /uninstall",
       34},
      {"backslash runs",
       L"%s\\profile",
       {L"\\\\server\\share\\\\"},
       PathCapacity,
       L"\\\\server\\share\\\\\\profile",
       24},
      {"non-ASCII and a surrogate pair",
       L"%s\\VelmarinthQuorv",
       {L"C:\\D\u00e9j\u00e0 \u4e2d\u6587 \U0001F480"},
       PathCapacity,
       L"C:\\D\u00e9j\u00e0 \u4e2d\u6587 \U0001F480\\VelmarinthQuorv",
       29},
      {"three arguments in order",
       L"\"%s\" --app=%s --user-data-dir=\"%s\"",
       {L"C:\\a b\\e.exe", L"https://h/app", L"C:\\p q\\profile"},
       CommandCapacity,
       L"\"C:\\a b\\e.exe\" --app=https://h/app --user-data-dir=\"C:\\p q\\profile\"",
       67},
      {"a format without conversions is copied",
       L"cmd /c x & y \"a\"",
       {},
       CommandCapacity,
       L"cmd /c x & y \"a\"",
       16},
      {"a '%' not before 's' stays as it is", L"100%% %d %", {}, PathCapacity, L"100%% %d %", 10},
      {"exactly 259 characters", L"%s\\VelmarinthQuorv", {arg243}, PathCapacity, fits259, 259},
      {"one over", L"%s\\VelmarinthQuorv", {arg244}, PathCapacity, L"", -1},
      {"the format alone one over", L"abcd", {}, 4, L"", -1},
      {"the format alone fits exactly", L"abc", {}, 4, L"abc", 3},
      {"empty argument", L"%s\\VelmarinthQuorv", {L""}, PathCapacity, L"\\VelmarinthQuorv", 16},
      {"capacity 1: the empty text fits", L"%s", {L""}, 1, L"", 0},
      {"capacity 1: one character does not", L"%s", {L"x"}, 1, L"", -1},
      {"capacity 0: nothing fits, nothing written", L"", {}, 0, nullptr, -1},
  };
  for (const FormatCase& c : formatCases) {
    wchar_t buffer[CommandCapacity + 1];
    wmemset(buffer, L'#', CommandCapacity + 1);
    int result =
        FormatBounded(buffer, c.capacity, c.format, c.arguments[0], c.arguments[1], c.arguments[2]);
    // Nothing at all is written past the capacity; with capacity 0, nothing.
    bool ok = result == c.expectedResult && buffer[c.capacity] == L'#' &&
              (c.expected ? wcscmp(buffer, c.expected) == 0 : buffer[0] == L'#');
    if (!ok)
      printf("  result %d (expected %d), text \"%ls\", buffer after capacity %s\n", result,
             c.expectedResult, c.capacity ? buffer : L"",
             buffer[c.capacity] == L'#' ? "untouched" : "written");
    Check(ok, c.what);
  }
}

void OtherRoutines() {
  Check(TextLength(L"") == 0, "TextLength of the empty text");
  Check(TextLength(L"C:\\a b\u00e9") == 7, "TextLength counts characters, not bytes");

  const TextMatch exact = TextMatch::Exact, anyCase = TextMatch::AnyCase,
                  word = TextMatch::AnyCaseArgument;
  struct {
    const wchar_t *text, *part;
    TextMatch match;
    bool contains;
    const char* what;
  } containsCases[] = {
      {L"/app", L"/app", exact, true, "ContainsText: the whole text"},
      {L"x/apple", L"/app", exact, true, "ContainsText: inside a word"},
      {L"a--/uninstall=1", L"/uninstall", exact, true, "ContainsText: after other text"},
      {L"/ap", L"/app", exact, false, "ContainsText: the text ends inside the part"},
      {L"/APP", L"/app", exact, false, "ContainsText: case counts"},
      {L"//aapp /ap p", L"/app", exact, false, "ContainsText: a partial match, then none"},
      {L"/a/app", L"/app", exact, true, "ContainsText: a match after a partial one"},
      {L"", L"/app", exact, false, "ContainsText: the empty text"},
      {L"", L"", exact, true, "ContainsText: the empty part in the empty text"},

      {L"/SiLeNt", L"/silent", anyCase, true, "any case: letters in either case"},
      {L"x/SILENTLY=1", L"/silent", anyCase, true, "any case: inside a word"},
      {L"/silen", L"/silent", anyCase, false, "any case: the text ends inside the part"},
      {L"/sil3nt", L"/silent", anyCase, false, "any case: a digit is no letter"},
      {L"/silent", L"/SILENT", anyCase, false,
       "any case: upper case in the part matches only itself"},
      // Characters that differ from a letter by the case bit alone: '@' and
      // 'A', '[' and '{', and letters beyond ASCII.
      {L"@", L"`", anyCase, false, "any case: '@' is not '`' in upper case"},
      {L"[", L"{", anyCase, false, "any case: '[' is not '{' in upper case"},
      {L"\xC9", L"\xE9", anyCase, false, "any case: letters beyond ASCII compared exactly"},
      {L"/s/SS", L"/ss", anyCase, true, "any case: a match after a partial one"},
      // Look-alikes that a conversion to the ANSI code page turns into ASCII.
      {L"\uFF0Fsilent", L"/silent", anyCase, false, "any case: a fullwidth slash is no '/'"},
      {L"\u2215silent \u2044silent", L"/silent", anyCase, false,
       "any case: a division slash and a fraction slash are no '/'"},
      {L"/\uFF53\uFF49\uFF4C\uFF45\uFF4E\uFF54", L"/silent", anyCase, false,
       "any case: fullwidth letters are no letters a to z"},
      {L"\uFF0Funinstall", L"/uninstall", exact, false, "exact: a fullwidth slash is no '/'"},

      {L"/S", L"/s", word, true, "word: the whole text"},
      {L"/q /S", L"/s", word, true, "word: after a blank, at the end"},
      {L"/S /q", L"/s", word, true, "word: at the start, before a blank"},
      {L"a\t/VerySilent\tb", L"/verysilent", word, true, "word: tabs around it"},
      {L"a\x01/q\x1f", L"/q", word, true, "word: control characters count as blanks"},
      {L"/Sample", L"/s", word, false, "word: the part begins a longer word"},
      {L"/Sx", L"/s", word, false, "word: one letter after it"},
      {L"x/S", L"/s", word, false, "word: the part ends a longer word"},
      {L"/uninstall/S", L"/s", word, false, "word: glued to the word before it"},
      {L"\"/S\"", L"/s", word, false, "word: quotes are not blanks"},
      {L"\"a /S b\"", L"/s", word, false, "word: blanks inside quotes part no arguments"},
      {L"\"C:\\notes --silent copy.txt\"", L"--silent", word, false,
       "word: a quoted file's name holds no argument"},
      {L"\"a b\" /S", L"/s", word, true, "word: after a quoted argument"},
      {L"\"a\" \"b /q\" /q", L"/q", word, true, "word: after two quoted ones"},
      {L"a\" /S", L"/s", word, false, "word: a quote left open holds the rest"},
      {L"\uFF0FS", L"/s", word, false, "word: a fullwidth slash is no '/'"},
      {L"/S=1", L"/s", word, false, "word: a sign after it"},
      {L"/Sx /S", L"/s", word, true, "word: a later match that stands alone"},
      {L"x/S /s", L"/s", word, true, "word: after one that does not"},
      {L"", L"", word, true, "word: the empty part in the empty text"},
      {L"ab", L"", word, false, "word: the empty part inside a word"},
      {L"a  b", L"", word, true, "word: the empty part between two blanks"},
  };
  for (const auto& c : containsCases)
    Check(ContainsText(c.text, c.part, c.match) == c.contains, c.what);

  wchar_t path[] = L"C:\\a\\b\\c";
  Check(FindLast(path, L'\\') == path + 6, "FindLast: the last of several");
  Check(FindLast(path, L'x') == nullptr, "FindLast: none");
  wchar_t empty[] = L"";
  Check(FindLast(empty, L'\\') == nullptr, "FindLast: the empty text");
}

}  // namespace

// The exit code is 0 only when no check failed, so a test runner needs to read no output.
int main() {
  FormatCases();
  OtherRoutines();
  printf("%d of %d cases failed\n", failures, cases);
  return failures == 0 ? 0 : 1;
}
