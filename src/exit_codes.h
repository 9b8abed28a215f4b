// The program's exit codes, the only ones it gives: what a deployment tool
// reads after a run (the Deploying table lists them by these names).
#pragma once

enum ExitCode : int {
  // Installed completely, the app opened, or removed (nothing installed counts
  // as removed).
  ExitDone = 0,
  // Not installed, or not completely; or not removed, the install whole.
  ExitFailed = 1
};
