// Keeps the program's DLL loads to system32: its one call, and its image's load configuration.
#include "dll_search.h"

#include <windows.h>

void KeepDllLoadsInSystem32() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

// The image's load configuration, the whole structure as the platform's
// current headers define it (the toolchain's headers stop at SEHandlerCount).
// The platform (from Windows 10 1607) applies DependentLoadFlags to the
// static imports and their dependencies. The linker points the image's
// load-configuration directory at this symbol by its name (lld does it
// itself; GNU ld leaves it to cmake/load-config-directory.sh).
enum : DWORD { ImageLoadConfigurationSize = 320 };

struct ImageLoadConfiguration {
  DWORD Size = ImageLoadConfigurationSize;
  DWORD TimeDateStamp;
  WORD MajorVersion;
  WORD MinorVersion;
  DWORD GlobalFlagsClear;
  DWORD GlobalFlagsSet;
  DWORD CriticalSectionDefaultTimeout;
  ULONGLONG DeCommitFreeBlockThreshold;
  ULONGLONG DeCommitTotalFreeThreshold;
  ULONGLONG LockPrefixTable;
  ULONGLONG MaximumAllocationSize;
  ULONGLONG VirtualMemoryThreshold;
  ULONGLONG ProcessAffinityMask;
  DWORD ProcessHeapFlags;
  WORD CSDVersion;
  WORD DependentLoadFlags = LOAD_LIBRARY_SEARCH_SYSTEM32;
  ULONGLONG EditList;
  ULONGLONG SecurityCookie;
  ULONGLONG SEHandlerTable;
  ULONGLONG SEHandlerCount;
  ULONGLONG GuardCFCheckFunctionPointer;
  ULONGLONG GuardCFDispatchFunctionPointer;
  ULONGLONG GuardCFFunctionTable;
  ULONGLONG GuardCFFunctionCount;
  DWORD GuardFlags;
  WORD CodeIntegrityFlags;
  WORD CodeIntegrityCatalog;
  DWORD CodeIntegrityCatalogOffset;
  DWORD CodeIntegrityReserved;
  ULONGLONG GuardAddressTakenIatEntryTable;
  ULONGLONG GuardAddressTakenIatEntryCount;
  ULONGLONG GuardLongJumpTargetTable;
  ULONGLONG GuardLongJumpTargetCount;
  ULONGLONG DynamicValueRelocTable;
  ULONGLONG CHPEMetadataPointer;
  ULONGLONG GuardRFFailureRoutine;
  ULONGLONG GuardRFFailureRoutineFunctionPointer;
  DWORD DynamicValueRelocTableOffset;
  WORD DynamicValueRelocTableSection;
  WORD Reserved2;
  ULONGLONG GuardRFVerifyStackPointerFunctionPointer;
  DWORD HotPatchTableOffset;
  DWORD Reserved3;
  ULONGLONG EnclaveConfigurationPointer;
  ULONGLONG VolatileMetadataPointer;
  ULONGLONG GuardEHContinuationTable;
  ULONGLONG GuardEHContinuationCount;
  ULONGLONG GuardXFGCheckFunctionPointer;
  ULONGLONG GuardXFGDispatchFunctionPointer;
  ULONGLONG GuardXFGTableDispatchFunctionPointer;
  ULONGLONG CastGuardOsDeterminedFailureMode;
  ULONGLONG GuardMemcpyFunctionPointer;
};
static_assert(sizeof(ImageLoadConfiguration) == ImageLoadConfigurationSize,
              "the platform's structure is 320 bytes");
static_assert(__builtin_offsetof(ImageLoadConfiguration, DependentLoadFlags) == 0x4E,
              "DependentLoadFlags lies at 0x4E");

// Every other member 0: nothing else of the platform's loader options is asked for.
extern "C" const ImageLoadConfiguration _load_config_used = {};
