// The build's icon (AppIcon: the skull, or the branded program's own) is what
// the shell shows for the installed program, for both shortcuts and for the
// entry in the list of installed programs.
#include "bench_test.h"

#include <shellapi.h>

namespace {

// The icon drawn at 32 x 32 on a fixed background, as BGRA bytes.
std::string Pixels(HICON icon) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 32;
  info.bmiHeader.biHeight = -32;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 32, 32};
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 64));
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  if (icon) DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  GdiFlush();
  std::string pixels(static_cast<const char*>(bits), 32 * 32 * 4);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// Icon index 0 of file, as the shell extracts it.
std::string IconAt(const std::wstring& file, int index) {
  HICON large = nullptr;
  if (ExtractIconExW(file.c_str(), index, &large, nullptr, 1) == 0 || !large) return "";
  std::string pixels = Pixels(large);
  DestroyIcon(large);
  return pixels;
}

class IconTest : public BenchTest {};

TEST_F(IconTest, ShellShowsTheBuildsIconEverywhere) {
  std::wstring download = Download();
  InstallFrom(download);

  // The icon itself: icon group 1 of the file, read as a resource.
  HMODULE image = LoadLibraryExW(InstalledProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(image, nullptr);
  HICON skull = static_cast<HICON>(LoadImageW(image, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
  ASSERT_NE(skull, nullptr) << "the program carries no icon group 1";
  std::string expected = Pixels(skull);
  DestroyIcon(skull);
  FreeLibrary(image);
  ASSERT_NE(expected, Pixels(LoadIconW(nullptr, IDI_APPLICATION)));
  ASSERT_NE(expected, Pixels(nullptr));
  // ... and it is the .ico file the build was given.
  HICON given = static_cast<HICON>(
      LoadImageW(nullptr, bench::kIconFile, IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
  ASSERT_NE(given, nullptr) << "cannot read " << bench::Narrow(bench::kIconFile);
  EXPECT_TRUE(Pixels(given) == expected)
      << "the program carries another icon than " << bench::Narrow(bench::kIconFile);
  DestroyIcon(given);

  EXPECT_EQ(ExtractIconExW(InstalledProgram().c_str(), -1, nullptr, nullptr, 0), 1u)
      << "one icon group, and no other";
  EXPECT_TRUE(IconAt(InstalledProgram(), 0) == expected) << "installed program, index 0";
  EXPECT_TRUE(IconAt(download, 0) == expected) << "the downloaded file";

  for (const std::wstring& link : {DesktopShortcut(), StartMenuShortcut()}) {
    SCOPED_TRACE(bench::Narrow(link));
    SHFILEINFOW info = {};
    ASSERT_NE(SHGetFileInfoW(link.c_str(), 0, &info, sizeof(info), SHGFI_ICONLOCATION), 0u);
    EXPECT_TRUE(IconAt(info.szDisplayName, info.iIcon) == expected)
        << "the shortcut's icon: " << bench::Narrow(info.szDisplayName) << "," << info.iIcon;
  }

  std::wstring displayIcon;
  for (const auto& value : bench::UninstallValues())
    if (value.first == L"DisplayIcon")
      displayIcon = reinterpret_cast<const wchar_t*>(value.second.data.data());
  EXPECT_TRUE(IconAt(displayIcon, 0) == expected) << "the uninstall entry's DisplayIcon";
}

}  // namespace
