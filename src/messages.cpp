// The texts of the program's messages and the boxes that show them.
#include "messages.h"

#include <windows.h>

#include "layout.h"

// The texts one after the other, each ended by its NUL, in the order of
// Message. The installed message is the first text with the sentence of the
// shortcuts made in the place of its %s.
static const wchar_t MessageTexts[] =
    DISPLAY_NAME L" is installed.\n\n%sClick OK to open the app.\0"
    APP_ICON_WORDS L" is now on your Desktop. \0"
    APP_ICON_WORDS L" is now in the Start Menu. \0"
    APP_ICON_WORDS L" is now on your Desktop and in the Start Menu. \0"
    L"Install failed: could not copy the app files.\0"
    L"Install failed: could not write the shortcuts and the uninstall entry.\0"
    DISPLAY_NAME L" has been uninstalled.\0"
    DISPLAY_NAME L" is still open. Close its window, then uninstall again.\0"
    DISPLAY_NAME L" could not be removed.";

static const unsigned char MessageIcons[MessageCount] = {
    MB_ICONINFORMATION, MB_ICONINFORMATION, MB_ICONINFORMATION, MB_ICONINFORMATION,
    MB_ICONERROR,       MB_ICONERROR,       MB_ICONINFORMATION, MB_ICONWARNING,
    MB_ICONWARNING,
};

// Every text with the longest display name and shortcut sentence fits.
enum : unsigned { MessageCapacity = 1024 };

void ShowMessage(bool silent, unsigned message) {
  if (silent) return;
  wchar_t installed[MessageCapacity];
  const wchar_t* text = MessageTexts;
  for (unsigned skipped = 0; skipped < message; ++skipped) text += TextLength(text) + 1;
  if (message < CopyFailedMessage) {
    FormatBounded(installed, MessageCapacity, MessageTexts,
                  message == InstalledMessage ? L"" : text);
    text = installed;
  }
  MessageBoxW(nullptr, text, InstallLayout::DisplayName, MB_OK | MessageIcons[message]);
}
