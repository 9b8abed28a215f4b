// Writes one shell shortcut (.lnk) through the shell's link object, whole or not at all.
#include "shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include "layout.h"

bool CreateShortcut(const wchar_t* linkPath, const wchar_t* pendingLink,
                    const wchar_t* targetPath, const wchar_t* workingFolder) {
  CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IShellLinkW, reinterpret_cast<void**>(&link)))) {
    CoUninitialize();
    return false;
  }
  link->SetPath(targetPath);
  link->SetWorkingDirectory(workingFolder);
  link->SetDescription(InstallLayout::PublisherName);
  link->SetIconLocation(targetPath, 0);
  IPersistFile* file = nullptr;
  bool saved = false;
  // Saving goes through the same object's IPersistFile; without that interface saved stays false
  // and the failure path at the end is taken.
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile,
                                     reinterpret_cast<void**>(&file)))) {
    saved = SUCCEEDED(file->Save(pendingLink, TRUE));
    file->Release();
  }
  // The last reference goes before CoUninitialize, which may unload the DLL that holds the
  // object's code.
  link->Release();
  CoUninitialize();
  // Without MOVEFILE_COPY_ALLOWED a move across volumes fails, so both paths must lie on one
  // volume.
  if (saved &&
      MoveFileExW(pendingLink, linkPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // Reached when the save or the move failed; if no file was made, this delete changes nothing.
  DeleteFileW(pendingLink);
  return false;
}
