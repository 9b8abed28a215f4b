// Opens the web app: in an app window of the first browser found at a fixed
// location, with a profile folder of its own, or else in the default browser.
#pragma once

// Starts at most one browser, or hands AppUrl to the shell; reports nothing.
// A profile folder or command line that does not fit starts no browser: the
// shell opens AppUrl instead.
void LaunchApp();
