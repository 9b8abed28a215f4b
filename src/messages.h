// The program's messages to its user: each text, its icon, and the box that shows it.
#pragma once

// The installed message comes in four forms, by the shortcuts the install
// made: InstalledMessage plus InstalledOnDesktop and InstalledInStartMenu
// for each one made (a shortcut whose path does not fit is left out).
enum Message : unsigned {
  InstalledMessage,
  CopyFailedMessage = 4,
  RecordFailedMessage,
  UninstalledMessage,
  StillOpenMessage,
  NotRemovedMessage,
  MessageCount
};
enum : unsigned { InstalledOnDesktop = 1, InstalledInStartMenu = 2 };

// Shows message in a box captioned with the display name and waits for it
// to be closed; shows nothing when silent.
void ShowMessage(bool silent, unsigned message);
