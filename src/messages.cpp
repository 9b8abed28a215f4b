// The texts of the program's messages and the boxes that show them.
#include "messages.h"

#include <windows.h>

#include "app_messages.h"
#include "inflate.h"
#include "layout.h"

// The texts of a language one after the other, each ended by its NUL, in
// the order of Message. The installed message is the first text with the
// sentence of the shortcuts made in the place of its %s.
#if APP_MESSAGE_LANGUAGES == 1
static const wchar_t MessageTexts[] = APP_MESSAGE_TEXTS;
#else
// Every language's texts in UTF-8, language after language, packed; each
// language begins at its start and ends at the next one's.
static const unsigned char PackedTexts[] = {APP_MESSAGE_PACKED};
enum : unsigned { LanguageTextsBytes = APP_MESSAGE_UTF8_BYTES };
static const unsigned short LanguageStarts[] = {APP_MESSAGE_STARTS};
static_assert(APP_LANGUAGE_STARTS_LIMIT <= static_cast<unsigned short>(~0u),
              "a language's start must fit its entry");
static_assert(APP_MESSAGE_UTF8_BYTES <= APP_LANGUAGE_STARTS_LIMIT, "the texts' starts must fit");
// The names of the user's display languages that choose a language, lower
// case, each also for its regions ("de" for de-AT), with the language they
// choose; the first that fits the user's most preferred language wins. Each
// ends with its NUL, an empty one last; ASCII, so one byte a character.
static const char LanguageMatches[] = APP_LANGUAGE_MATCHES;
static const unsigned char LanguageOfMatch[] = {APP_LANGUAGE_OF_MATCHES};
enum : unsigned long long { RightToLeftLanguages = APP_RIGHT_TO_LEFT_LANGUAGES };
// Every language's texts fit (the configure holds them to it), with the
// longest display name.
enum : unsigned {
  LanguageTextsCapacity = APP_LANGUAGE_TEXTS_CAPACITY,
  LanguageNamesCapacity = 512
};
static_assert(APP_LONGEST_LANGUAGE_TEXTS <= LanguageTextsCapacity, "a language's texts must fit");

// The user's preferred display languages in order, matched to the build's;
// the first of the build's when none is spoken.
static unsigned ChosenLanguage() {
  wchar_t names[LanguageNamesCapacity];
  ULONG count, size = LanguageNamesCapacity;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names, &size)) return 0;
  for (const wchar_t* name = names; *name; name += TextLength(name) + 1) {
    const char* match = LanguageMatches;
    for (unsigned index = 0; *match; ++index) {
      unsigned length = 0;
      while (match[length] && (name[length] | 0x20) == match[length]) ++length;
      if (!match[length] && (name[length] == L'\0' || name[length] == L'-'))
        return LanguageOfMatch[index];
      while (*match++ != '\0') {
      }
    }
  }
  return 0;
}
#endif

static const unsigned char MessageIcons[MessageCount] = {
    MB_ICONINFORMATION, MB_ICONINFORMATION, MB_ICONINFORMATION, MB_ICONINFORMATION, MB_ICONERROR,
    MB_ICONERROR,       MB_ICONINFORMATION, MB_ICONWARNING,     MB_ICONWARNING,
};

// Every text with the longest display name and shortcut sentence fits (the
// configure holds them to it): FormatBounded cannot fall short below.
enum : unsigned { MessageCapacity = APP_MESSAGE_CAPACITY };
static_assert(APP_LONGEST_INSTALLED_MESSAGE < MessageCapacity, "the installed message must fit");

void ShowMessage(bool silent, unsigned message) {
  if (silent) return;
#if APP_MESSAGE_LANGUAGES == 1
  const wchar_t* const texts = MessageTexts;
  const UINT turned = 0;
#else
  unsigned language = ChosenLanguage();
  unsigned char utf8[LanguageTextsBytes];
  wchar_t texts[LanguageTextsCapacity];
  if (!Inflate(PackedTexts, sizeof(PackedTexts), utf8, LanguageTextsBytes,
               LanguageStarts[language + 1]) ||
      !MultiByteToWideChar(
          CP_UTF8, 0, reinterpret_cast<const char*>(utf8) + LanguageStarts[language],
          LanguageStarts[language + 1] - LanguageStarts[language], texts, LanguageTextsCapacity))
    return;
  const UINT turned = RightToLeftLanguages >> language & 1 ? MB_RTLREADING | MB_RIGHT : 0;
#endif
  wchar_t installed[MessageCapacity];
  const wchar_t* text = texts;
  for (unsigned skipped = 0; skipped < message; ++skipped)
    while (*text++ != L'\0') {
    }
  if (message < CopyFailedMessage) {
    FormatBounded(installed, MessageCapacity, texts, message == InstalledMessage ? L"" : text);
    text = installed;
  }
  MessageBoxW(nullptr, text, InstallLayout::DisplayName, MB_OK | MessageIcons[message] | turned);
}
