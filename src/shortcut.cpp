// Writes one shell shortcut (.lnk) through the shell's link object, whole or not at all.
#include "shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include "layout.h"

bool CreateShortcut(const wchar_t* linkPath, const wchar_t* pendingLink, const wchar_t* targetPath,
                    const wchar_t* workingFolder) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    CoUninitialize();
    return false;
  }
  link->SetPath(targetPath);
  link->SetWorkingDirectory(workingFolder);
  link->SetDescription(InstallLayout::PublisherName);
  link->SetIconLocation(targetPath, 0);
  IPersistFile* file;  // set by a QueryInterface that succeeds, used only then
  bool saved = false;
  // Save writes into whatever file has the name, one with another name
  // elsewhere (a hard link) too: the name is made new first, and held
  // without delete sharing meanwhile so that no other file takes its place.
  DeleteFileW(pendingLink);
  HANDLE madeNew = CreateFileW(pendingLink, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (madeNew != INVALID_HANDLE_VALUE &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    saved = SUCCEEDED(file->Save(pendingLink, TRUE));
    file->Release();
  }
  if (madeNew != INVALID_HANDLE_VALUE) CloseHandle(madeNew);
  link->Release();
  CoUninitialize();
  if (saved &&
      MoveFileExW(pendingLink, linkPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(pendingLink);
  return false;
}
