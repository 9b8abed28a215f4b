// The run lock: one install or uninstall at a time among the user's runs.
#include "run_lock.h"

#include "layout.h"

HANDLE WaitForRunLock() {
  HANDLE runLock = CreateMutexW(nullptr, FALSE, InstallLayout::RunLockName);
  // WAIT_ABANDONED hands the lock over just as WAIT_OBJECT_0 does.
  if (runLock) WaitForSingleObject(runLock, INFINITE);
  return runLock;
}

void ReleaseRunLock(HANDLE runLock) {
  if (!runLock) return;
  ReleaseMutex(runLock);
  CloseHandle(runLock);
}
