// What the platform loads on demand comes from system32, in every mode: a
// marker DLL (tools/dll_marker.cpp) planted beside the program under the name
// of a DLL loaded at run time, with Wine told to prefer a file of that name
// to its own, is never loaded from the program's folder. Beside each run of
// the program stands the same run of a build without its
// SetDefaultDllDirectories call, which must load the marker: without it the
// test could pass by markers that never load.
#include "bench_test.h"

#include <algorithm>

namespace {

// The DLLs the program's process loads on demand on Wine 8, the same in
// every mode (WINEDEBUG=+loaddll): uxtheme.dll, and Wine's display driver
// winex11.drv, which is no name of Windows' and under which a marker would
// leave the program without a display.
const wchar_t* const kOnDemandDlls[] = {L"uxtheme.dll"};

// Where every marker records its loads (tools/dll_marker.cpp): UTF-16 lines
// of "<the DLL's path>\t<the process's program>".
constexpr wchar_t kLoadLog[] = L"C:\\bench\\dll-loads.log";

std::wstring FromBuildTree(const char* unixPath) {
  std::wstring path = bench::Wide(unixPath);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return L"Z:" + path;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

struct Load {
  std::wstring dll, program;
};

std::vector<Load> RecordedLoads() {
  std::string bytes = bench::ReadBytes(kLoadLog);
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  std::vector<Load> loads;
  for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos;
       start = end + 1) {
    std::wstring line = text.substr(start, end - start);
    size_t tab = line.find(L'\t');
    if (tab == std::wstring::npos) continue;
    loads.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return loads;
}

std::string Described(const std::vector<Load>& loads) {
  std::string text;
  for (const Load& load : loads)
    text += "\n  " + bench::Narrow(load.dll) + " into " + bench::Narrow(load.program);
  return text.empty() ? " none" : text;
}

// Wine takes its own DLL of a name first, wherever a file of that name lies,
// unless told otherwise. WINEDLLOVERRIDES set by the test is not what its
// child goes by (measured: the child keeps the value Wine was started with),
// so the override goes into the registry, for programs of the program's file
// name only, and only for the run.
const std::wstring kOverridesKey =
    std::wstring(L"Software\\Wine\\AppDefaults\\") + bench::kBaseName + L".exe\\DllOverrides";

// Each key of kOverridesKey's path that was made here, deepest last.
std::vector<std::wstring> PreferPlantedDlls() {
  std::vector<std::wstring> made;
  std::wstring path = kOverridesKey;
  for (size_t at = path.find(L'\\');; at = path.find(L'\\', at + 1)) {
    std::wstring key = path.substr(0, at);
    HKEY handle;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                        &disposition) != ERROR_SUCCESS) {
      ADD_FAILURE() << "the bench could not make the key " << bench::Narrow(key);
      return made;
    }
    if (disposition == REG_CREATED_NEW_KEY) made.push_back(key);
    if (at == std::wstring::npos) {
      for (const wchar_t* dll : kOnDemandDlls) {
        std::wstring name = dll;
        name = name.substr(0, name.rfind(L'.'));
        const wchar_t order[] = L"native,builtin";
        RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                       sizeof(order));
      }
    }
    RegCloseKey(handle);
    if (at == std::wstring::npos) return made;
  }
}

void StopPreferringPlantedDlls(std::vector<std::wstring>& made) {
  HKEY handle;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kOverridesKey.c_str(), 0, KEY_WRITE, &handle) ==
      ERROR_SUCCESS) {
    for (const wchar_t* dll : kOnDemandDlls) {
      std::wstring name = dll;
      RegDeleteValueW(handle, name.substr(0, name.rfind(L'.')).c_str());
    }
    RegCloseKey(handle);
  }
  for (auto key = made.rbegin(); key != made.rend(); ++key)
    RegDeleteKeyW(HKEY_CURRENT_USER, key->c_str());
  made.clear();
}

enum class Runs { Download, InstalledCopy };

struct ModeCase {
  const char* what;
  Runs runs;  // the download itself, or the copy an install from it made
  const wchar_t* tail;
  bool opensApp;
};

const ModeCase kModes[] = {
    {"an install from the Downloads folder, its message answered", Runs::Download, L"", true},
    {"/app from the download", Runs::Download, L"/app", true},
    {"the installed copy, started as its shortcut starts it", Runs::InstalledCopy, L"", true},
    {"/uninstall from the installed program", Runs::InstalledCopy, L"/uninstall", false},
    {"/silent install from the download", Runs::Download, L"/silent", false},
};

class DllSearchTest : public BenchTest {
 protected:
  void SetUp() override {
    BenchTest::SetUp();
    DeleteFileW(kLoadLog);
  }
  void TearDown() override {
    StopPreferringPlantedDlls(keysMade_);
    DeleteFileW(kLoadLog);
    BenchTest::TearDown();
  }

  // One mode of program, run from its own folder with the markers beside it
  // and Wine told to prefer them: every marker's load meanwhile.
  std::vector<Load> LoadsOfMode(const std::wstring& build, const ModeCase& mode, size_t index,
                                std::wstring& programFolder) {
    std::wstring caseName = L"DllSearchTest.case" + std::to_wstring(index);
    folders = bench::EnterSandbox(caseName);
    bench::ClearRecorderLog();
    std::wstring downloads = bench::CaseFolder(caseName) + L"\\Down loads";
    bench::MakeFolders(downloads);
    std::wstring program = downloads + L"\\" + bench::kBaseName + L".exe";
    bench::CopyProgram(build, program);
    if (mode.runs == Runs::InstalledCopy) {
      InstallFrom(program);
      program = InstalledProgram();
    }
    programFolder = FolderOf(program);
    for (const wchar_t* dll : kOnDemandDlls) {
      std::wstring planted = programFolder + L"\\" + dll;
      bench::CopyProgram(FromBuildTree(BENCH_DLL_MARKER), planted);
      EXPECT_TRUE(bench::Exists(planted)) << "the bench could not plant " << bench::Narrow(planted);
    }
    DeleteFileW(kLoadLog);
    keysMade_ = PreferPlantedDlls();
    bench::RunOutcome outcome =
        bench::Run(bench::QuotedProgram(program, mode.tail), programFolder.c_str());
    StopPreferringPlantedDlls(keysMade_);
    EXPECT_TRUE(outcome.started) << "the bench could not start the program, "
                                 << bench::ErrorText(outcome.startError);
    EXPECT_EQ(outcome.exitCode, 0u);
    if (mode.opensApp) {
      EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
    }
    return RecordedLoads();
  }

  static std::vector<Load> FromFolder(const std::vector<Load>& loads, const std::wstring& folder) {
    std::vector<Load> from;
    for (const Load& load : loads)
      if (SameFolder(FolderOf(load.dll), folder)) from.push_back(load);
    return from;
  }

 private:
  std::vector<std::wstring> keysMade_;
};

// The marker itself: loaded by its path, it records that load and refuses
// to attach.
TEST_F(DllSearchTest, TheMarkerRecordsItsLoad) {
  std::wstring marker = CaseFolder() + L"\\marker check.dll";
  bench::CopyProgram(FromBuildTree(BENCH_DLL_MARKER), marker);
  ASSERT_TRUE(bench::Exists(marker));
  HMODULE loaded = LoadLibraryW(marker.c_str());
  DWORD error = GetLastError();
  EXPECT_EQ(loaded, nullptr) << "the marker attached";
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_DLL_INIT_FAILED)) << bench::ErrorText(error);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::vector<Load> loads = RecordedLoads();
  ASSERT_EQ(loads.size(), 1u) << "recorded:" << Described(loads);
  EXPECT_EQ(bench::Narrow(loads[0].dll), bench::Narrow(marker));
  EXPECT_EQ(bench::Narrow(loads[0].program), bench::Narrow(self));
}

TEST_F(DllSearchTest, DllsLoadedOnDemandComeFromSystem32InEveryMode) {
  const std::wstring withoutSearchRule = FromBuildTree(BENCH_PROGRAM_WITHOUT_DLL_DIRECTORIES);
  size_t index = 0;
  for (const ModeCase& mode : kModes) {
    SCOPED_TRACE(mode.what);
    std::wstring folder;
    std::vector<Load> control = LoadsOfMode(withoutSearchRule, mode, index++, folder);
    EXPECT_FALSE(FromFolder(control, folder).empty())
        << "A build without SetDefaultDllDirectories loaded no marker from "
        << bench::Narrow(folder) << " (recorded:" << Described(control)
        << "): the markers or Wine's override do not work on this bench; this says "
           "nothing of the program.";
    std::vector<Load> loads = LoadsOfMode(bench::ProgramUnderTest(), mode, index++, folder);
    std::vector<Load> fromFolder = FromFolder(loads, folder);
    EXPECT_TRUE(fromFolder.empty()) << "loaded from the program's folder:" << Described(fromFolder);
  }
}

}  // namespace
