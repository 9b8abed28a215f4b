// Opens the web app: in an app window of the first browser found at a fixed
// location, with a profile folder of its own, or else in the default browser.
#pragma once

// Starts at most one browser, with the profile folder in installFolder, or
// hands AppUrl to the shell; reports nothing. An empty install folder (its
// shell folder not given, layout.h), or a profile folder or command line that
// does not fit, starts no browser: the shell opens AppUrl instead.
void LaunchApp(const wchar_t* installFolder);
