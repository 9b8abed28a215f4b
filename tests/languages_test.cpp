// Every message in the user's display language, as the build speaks it: a
// region falls back to its language, Chinese goes by script, Portuguese by
// region, a language the build does not speak gives its first; Arabic and
// Hebrew boxes read right to left; the publisher's own words replace one.
#include "bench_test.h"

#include <algorithm>
#include <cstdio>

#include "trace.h"

namespace {

// Runs one program build per table row through all six of its message boxes and checks each box's
// exact text and type in the language expected for this run's LANG. The rows are filtered by LANG;
// each matching row forces two failing installs, then a good one, then an uninstall blocked by a
// lock, one without a folder and one that succeeds. The order matters, because the uninstall steps
// need the good install and each forced failure has to be undone before the next step. The
// expected texts come from the tables through WithName, the expected type from BoxType, and
// ExpectBox compares both with the traced call. Build paths arrive in unix form and are turned
// into Wine's Z: drive form, so /out/a.exe becomes Z:\out\a.exe.
std::wstring LanguageProgram(const char* built) {
  std::wstring path = bench::Wide(built);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return L"Z:" + path;
}

// The user's display language: Wine takes it from the LANG (and LC_ALL) a
// process's unix side was started with, which every process it starts
// inherits, whatever its Windows environment says. So each display language
// is a run of this test of its own (tests/CMakeLists.txt gives each its LANG),
// and the rows for that LANG run.
std::wstring DisplayLanguageOfThisRun() {
  wchar_t lang[64] = L"";
  // When LANG is not set the buffer keeps its empty string, which matches no row, so the test
  // fails at its row count instead of passing with nothing checked.
  GetEnvironmentVariableW(L"LANG", lang, 64);
  return lang;
}

// Every message's text in one language, for the default name and icon.
struct Texts {
  // The tables below fill these fields by position and all of them have the same type, so a
  // swapped pair would still compile and show up only as a wrong text in a box.
  const char* installed;
  const char* copyFailed;
  const char* recordFailed;
  const char* uninstalled;
  const char* stillOpen;
  const char* notRemoved;
};
// Replaces the first {name} wherever it stands in the sentence, since languages place it
// differently. A text without it, such as the copy failure, comes back unchanged. A second {name}
// in one text would stay as it is.
std::string WithName(const char* text) {
  std::string result = text, name = kDisplayNameText;
  size_t at = result.find("{name}");
  // The 6 is the length of "{name}". The check is needed because replace throws when given npos as
  // its position.
  if (at != std::string::npos) result.replace(at, 6, name);
  return result;
}

const Texts kEnglish = {
    "{name} is installed.\n\nA skull icon is now on your Desktop and in the Start Menu. Click OK "
    "to open the app.",
    "Install failed: could not copy the app files.",
    "Install failed: could not create the shortcuts or list the app as installed.",
    "{name} has been uninstalled.",
    "{name} is still open. Close its window, then uninstall again.",
    "{name} could not be removed.",
};
const Texts kGerman = {
    "{name} ist installiert.\n\nEin Totenkopf-Symbol ist jetzt auf Ihrem Desktop und im Startmenü. "
    "Klicken Sie auf OK, um die App zu öffnen.",
    "Installation fehlgeschlagen: Die Dateien der App konnten nicht kopiert werden.",
    "Installation fehlgeschlagen: Die Verknüpfungen konnten nicht erstellt oder die App nicht zur "
    "Liste der installierten Apps hinzugefügt werden.",
    "{name} wurde deinstalliert.",
    "{name} ist noch geöffnet. Schließen Sie das Fenster der App und starten Sie die "
    "Deinstallation dann erneut.",
    "{name} konnte nicht entfernt werden.",
};
// German with the publisher's words for its uninstalled message
// (fixtures/own-words.txt), the other messages as shipped.
Texts GermanWithOwnWords() {
  Texts texts = kGerman;
  texts.uninstalled = "{name} ist jetzt entfernt.";
  return texts;
}
const Texts kGermanOwnWords = GermanWithOwnWords();
const Texts kFrench = {
    "L’application {name} a été installée.\n\nUne icône de tête de mort se trouve maintenant sur "
    "votre Bureau et dans le menu Démarrer. Cliquez sur OK pour ouvrir l’application.",
    "Échec de l’installation\u00a0: impossible de copier les fichiers de l’application.",
    "Échec de l’installation\u00a0: impossible de créer les raccourcis ou d’ajouter l’application "
    "à la liste des applications installées.",
    "L’application {name} a été désinstallée.",
    "L’application {name} est encore ouverte. Fermez sa fenêtre, puis relancez la désinstallation.",
    "L’application {name} n’a pas pu être supprimée.",
};
const Texts kBrazilian = {
    "O aplicativo {name} foi instalado.\n\nUm ícone de caveira agora está na sua Área de Trabalho "
    "e no menu Iniciar. Clique em OK para abrir o aplicativo.",
    "Falha na instalação: não foi possível copiar os arquivos do aplicativo.",
    "Falha na instalação: não foi possível criar os atalhos nem adicionar o aplicativo à lista de "
    "aplicativos instalados.",
    "O aplicativo {name} foi desinstalado.",
    "O aplicativo {name} ainda está aberto. Feche a janela dele e tente desinstalá-lo novamente.",
    "Não foi possível remover o aplicativo {name}.",
};
const Texts kPortuguese = {
    "A aplicação {name} foi instalada.\n\nUm ícone de caveira está agora no seu Ambiente de "
    "Trabalho e no menu Iniciar. Clique em OK para abrir a aplicação.",
    "A instalação falhou: não foi possível copiar os ficheiros da aplicação.",
    "A instalação falhou: não foi possível criar os atalhos nem adicionar a aplicação à lista de "
    "aplicações instaladas.",
    "A aplicação {name} foi desinstalada.",
    "A aplicação {name} ainda está aberta. Feche a respetiva janela e volte a desinstalá-la.",
    "Não foi possível remover a aplicação {name}.",
};
const Texts kSimplified = {
    "{name} 已安装。\n\n骷髅图标现已位于桌面和“开始”菜单中。单击“确定”打开应用。",
    "安装失败：无法复制应用文件。",
    "安装失败：无法创建快捷方式，或无法将应用添加到已安装的应用列表。",
    "{name} 已卸载。",
    "{name} 仍处于打开状态。请关闭其窗口，然后再次卸载。",
    "无法删除 {name}。",
};
const Texts kTraditional = {
    "{name} 已安裝。\n\n骷髏圖示現在位於桌面和 [開始] 功能表中。按一下 [確定] 以開啟應用程式。",
    "安裝失敗：無法複製應用程式檔案。",
    "安裝失敗：無法建立捷徑，或無法將應用程式新增至已安裝的應用程式清單。",
    "{name} 已解除安裝。",
    "{name} 仍在開啟中。請關閉其視窗，然後再次解除安裝。",
    "無法移除 {name}。",
};
const Texts kArabic = {
    "تم تثبيت {name}.\n\nتوجد الآن أيقونة على شكل جمجمة على سطح المكتب وفي قائمة ابدأ. انقر فوق "
    "«موافق» لفتح التطبيق.",
    "فشل التثبيت: تعذر نسخ ملفات التطبيق.",
    "فشل التثبيت: تعذر إنشاء الاختصارات أو إضافة التطبيق إلى قائمة التطبيقات المثبتة.",
    "تم إلغاء تثبيت {name}.",
    "لا يزال التطبيق {name} مفتوحًا. أغلق نافذته، ثم أعد محاولة إلغاء التثبيت.",
    "تعذرت إزالة {name}.",
};
const Texts kHebrew = {
    "ההתקנה של {name} הושלמה.\n\nסמל גולגולת נמצא כעת בשולחן העבודה ובתפריט התחל. לחץ על אישור כדי "
    "לפתוח את האפליקציה.",
    "ההתקנה נכשלה: לא ניתן היה להעתיק את קובצי האפליקציה.",
    "ההתקנה נכשלה: לא ניתן היה ליצור את קיצורי הדרך או להוסיף את האפליקציה לרשימת האפליקציות "
    "המותקנות.",
    "ההתקנה של {name} הוסרה.",
    "האפליקציה {name} עדיין פתוחה. סגור את החלון שלה ולאחר מכן נסה שוב להסיר את ההתקנה.",
    "לא ניתן היה להסיר את {name}.",
};
const Texts kSwedish = {
    "{name} har installerats.\n\nEn dödskalleikon finns nu på skrivbordet och på Start-menyn. "
    "Klicka på OK för att öppna appen.",
    "Installationen misslyckades: appens filer kunde inte kopieras.",
    "Installationen misslyckades: genvägarna kunde inte skapas eller appen kunde inte läggas till "
    "i listan över installerade appar.",
    "{name} har avinstallerats.",
    "{name} körs fortfarande. Stäng appens fönster och försök sedan avinstallera den igen.",
    "{name} kunde inte tas bort.",
};
const Texts kJapanese = {
    "{name} をインストールしました。\n\nドクロのアイコンがデスクトップとスタート "
    "メニューに配置されました。[OK] をクリックするとアプリが開きます。",
    "インストールに失敗しました: アプリのファイルをコピーできませんでした。",
    "インストールに失敗しました: "
    "ショートカットの作成、またはインストール済みアプリの一覧への追加ができませんでした。",
    "{name} をアンインストールしました。",
    "{name} はまだ開いています。ウィンドウを閉じてから、もう一度アンインストールしてください。",
    "{name} を削除できませんでした。",
};

class LanguagesTest : public BenchTest {
 protected:
  // The run's one box: its text and its type as the program asked for it.
  static void ExpectBox(const bench::TracedRun& run, const std::string& text,
                        const std::string& type) {
    ASSERT_STARTED(run.outcome);
    EXPECT_EQ(bench::Narrow(run.outcome.box.caption), kDisplayNameText);
    EXPECT_EQ(bench::Narrow(run.outcome.box.text), text);
    std::vector<bench::TracedCall> boxes = bench::CallsOf(run.calls, "user32.MessageBoxW");
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(boxes[0].arguments.size(), 4u);
    EXPECT_EQ(boxes[0].arguments[3].value, type);
  }
};

// The box's type as the relay trace prints it: MB_OK with the icon, and
// MB_RTLREADING | MB_RIGHT for a language read right to left.
std::string BoxType(UINT icon, bool rightToLeft) {
  char type[16];
  snprintf(type, sizeof(type), "%08x",
           static_cast<unsigned>(icon | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0u)));
  return type;
}

TEST_F(LanguagesTest, MessagesInTheUsersDisplayLanguage) {
  const std::wstring english = bench::ProgramUnderTest();
  const std::wstring some = LanguageProgram(BENCH_SOME_LANGUAGES_PROGRAM);
  const std::wstring all = LanguageProgram(BENCH_ALL_LANGUAGES_PROGRAM);
  const struct {
    const char* what;
    const std::wstring& program;
    const wchar_t* lang;
    const Texts& texts;
    bool rightToLeft;
  } cases[] = {
      {"English only, German user", english, L"de_DE.UTF-8", kEnglish, false},
      {"English only, no language", english, L"C", kEnglish, false},
      {"some, de-AT to German", some, L"de_AT.UTF-8", kGermanOwnWords, false},
      {"some, fr-CA to French", some, L"fr_CA.UTF-8", kFrench, false},
      {"some, pt-BR", some, L"pt_BR.UTF-8", kBrazilian, false},
      {"some, pt-PT", some, L"pt_PT.UTF-8", kPortuguese, false},
      {"some, zh-CN to Simplified", some, L"zh_CN.UTF-8", kSimplified, false},
      {"some, zh-SG to Simplified", some, L"zh_SG.UTF-8", kSimplified, false},
      {"some, zh-TW to Traditional", some, L"zh_TW.UTF-8", kTraditional, false},
      {"some, zh-HK to Traditional", some, L"zh_HK.UTF-8", kTraditional, false},
      {"some, Arabic right to left", some, L"ar_EG.UTF-8", kArabic, true},
      {"some, Hebrew right to left", some, L"he_IL.UTF-8", kHebrew, true},
      {"some, Swedish not spoken: the first, German", some, L"sv_SE.UTF-8", kGermanOwnWords, false},
      {"all, Swedish", all, L"sv_SE.UTF-8", kSwedish, false},
      {"all, Japanese", all, L"ja_JP.UTF-8", kJapanese, false},
      {"all, German without the publisher's words", all, L"de_DE.UTF-8", kGerman, false},
      {"all, no language: English", all, L"C", kEnglish, false},
  };
  // Each row's LANG is one of this test's runs (BENCH_DISPLAY_LANGUAGES, from
  // tests/CMakeLists.txt's bench_locales): a row of any other would never run.
  const std::string runs = "," BENCH_DISPLAY_LANGUAGES ",";
  for (const auto& c : cases)
    EXPECT_NE(runs.find("," + bench::Narrow(c.lang) + ","), std::string::npos)
        << c.what << ": LANG=" << bench::Narrow(c.lang)
        << " has no run (add its locale to bench_locales)";
  const std::wstring lang = DisplayLanguageOfThisRun();
  size_t rows = 0;
  for (const auto& c : cases) {
    if (lang != c.lang) continue;
    ++rows;
    SCOPED_TRACE(c.what);
    UseLocalAppData(L"");
    bench::DeleteUninstallKey();
    bench::ClearRecorderLog();
    auto traced = [](const std::wstring& program, const std::wstring& commandLine) {
      return bench::RunTraced(program, commandLine, L"user32.MessageBoxW");
    };
    auto download = [&]() {
      std::wstring folder = CaseFolder() + L"\\Down loads";
      bench::MakeFolders(folder);
      std::wstring path = folder + L"\\" + ProgramName();
      bench::CopyProgram(c.program, path);
      return path;
    };
    // The copy fails: an install folder whose program's path does not fit.
    std::wstring root = CaseFolder() + L"\\";
    UseLocalAppData(root + std::wstring(LongestInstallingLocalAppData() + 1 - root.size(), L'n'));
    std::wstring source = download();
    bench::TracedRun copyFailed = traced(source, bench::QuotedProgram(source, L""));
    ExpectBox(copyFailed, WithName(c.texts.copyFailed), BoxType(MB_ICONERROR, c.rightToLeft));
    // The record fails: a desktop on a drive that does not exist.
    UseLocalAppData(L"");
    bench::SetShellFolder(L"Desktop", L"Q:\\Desk top");
    source = download();
    bench::TracedRun recordFailed = traced(source, bench::QuotedProgram(source, L""));
    ExpectBox(recordFailed, WithName(c.texts.recordFailed), BoxType(MB_ICONERROR, c.rightToLeft));
    bench::DeleteUninstallKey();
    UseLocalAppData(L"");
    source = download();
    bench::TracedRun install = traced(source, bench::QuotedProgram(source, L""));
    ExpectBox(install, WithName(c.texts.installed), BoxType(MB_ICONINFORMATION, c.rightToLeft));
    EXPECT_EQ(install.outcome.exitCode, 0u);
    ASSERT_EQ(bench::WaitForStarts(1).size(), 1u);
    {
      // The app open: its browser holds the profile's lock file.
      bench::MakeFolders(InstallFolder() + L"\\profile");
      HANDLE lock = CreateFileW(LockFile().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(lock, INVALID_HANDLE_VALUE);
      bench::TracedRun stillOpen = traced(InstalledProgram(), UninstallString());
      CloseHandle(lock);
      ExpectBox(stillOpen, WithName(c.texts.stillOpen), BoxType(MB_ICONWARNING, c.rightToLeft));
    }
    // No local app-data folder given: nothing can be removed.
    bench::SetShellFolder(L"Local AppData", L"");
    bench::TracedRun notRemoved = traced(InstalledProgram(), UninstallString());
    ExpectBox(notRemoved, WithName(c.texts.notRemoved), BoxType(MB_ICONWARNING, c.rightToLeft));
    bench::SetShellFolder(L"Local AppData", folders.localAppData);
    bench::TracedRun uninstall = traced(InstalledProgram(), UninstallString());
    ExpectBox(uninstall, WithName(c.texts.uninstalled), BoxType(MB_ICONINFORMATION, c.rightToLeft));
    EXPECT_EQ(uninstall.outcome.exitCode, 0u);
    WaitUntilGone(InstallFolder(), bench::kPatienceMs);
  }
  EXPECT_GT(rows, 0u) << "no row for LANG=" << bench::Narrow(lang);
}

}  // namespace
