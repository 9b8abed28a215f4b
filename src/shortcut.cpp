#include "shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include "layout.h"

void CreateShortcut(const wchar_t* linkPath, const wchar_t* targetPath,
                    const wchar_t* workingFolder) {
  CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IShellLinkW, reinterpret_cast<void**>(&link)))) {
    CoUninitialize();
    return;
  }
  link->SetPath(targetPath);
  link->SetWorkingDirectory(workingFolder);
  link->SetDescription(InstallLayout::PublisherName);
  link->SetIconLocation(targetPath, 0);
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile,
                                     reinterpret_cast<void**>(&file)))) {
    file->Save(linkPath, TRUE);
    file->Release();
  }
  link->Release();
  CoUninitialize();
}
