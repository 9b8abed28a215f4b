// Where the platform looks for the DLLs the program loads: system32 only,
// never the folder it was started from (a Downloads folder, where any other
// download can leave a DLL).
#pragma once

// For the DLLs loaded on demand from here on; the first call of a run. The
// static imports and what they load are kept to system32 by the image's load
// configuration (defined beside this), which the platform reads before any
// code of the program runs.
void KeepDllLoadsInSystem32();
