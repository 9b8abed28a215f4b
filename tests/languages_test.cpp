// Every message in the user's display language, as the build speaks it: a
// region falls back to its language, Chinese goes by script, Portuguese by
// region, a language the build does not speak gives its first; Arabic and
// Hebrew boxes read right to left; the publisher's own words replace one.
#include "bench_test.h"

#include "trace.h"

namespace {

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
  GetEnvironmentVariableW(L"LANG", lang, 64);
  return lang;
}

// The two texts a row reads, in one language, for the default name.
struct Texts {
  const char* installed;
  const char* uninstalled;
};
std::string WithName(const char* text) {
  std::string result = text, name = kDisplayNameText;
  size_t at = result.find("{name}");
  if (at != std::string::npos) result.replace(at, 6, name);
  return result;
}

const Texts kEnglish = {
    "{name} is installed.\n\nA skull icon is now on your Desktop and in the Start Menu. Click OK to open the app.",
    "{name} has been uninstalled."};
const Texts kGerman = {
    "{name} ist installiert.\n\nEin Totenkopf-Symbol ist jetzt auf Ihrem Desktop und im Startmenü. "
    "Klicken Sie auf OK, um die App zu öffnen.",
    "{name} wurde deinstalliert."};
// The publisher's words for German's uninstalled message (fixtures/own-words.txt).
const Texts kGermanOwnWords = {kGerman.installed, "{name} ist jetzt entfernt."};
const Texts kFrench = {
    "{name} est installé.\n\nUne icône de tête de mort se trouve maintenant sur votre Bureau et dans "
    "le menu Démarrer. Cliquez sur OK pour ouvrir l’application.",
    "{name} a été désinstallé."};
const Texts kBrazilian = {
    "{name} foi instalado.\n\nUm ícone de caveira está agora na sua Área de Trabalho e no menu Iniciar. "
    "Clique em OK para abrir o aplicativo.",
    "{name} foi desinstalado."};
const Texts kPortuguese = {
    "{name} foi instalado.\n\nUm ícone de caveira está agora no seu Ambiente de Trabalho e no menu "
    "Iniciar. Clique em OK para abrir a aplicação.",
    "{name} foi desinstalado."};
const Texts kSimplified = {
    "{name} 已安装。\n\n骷髅图标现已位于桌面和“开始”菜单中。单击“确定”打开应用。", "{name} 已卸载。"};
const Texts kTraditional = {
    "{name} 已安裝。\n\n骷髏圖示現在位於桌面和 [開始] 功能表中。按一下 [確定] 以開啟應用程式。",
    "{name} 已解除安裝。"};
const Texts kArabic = {
    "تم تثبيت {name}.\n\nأيقونة على شكل جمجمة موجودة الآن على سطح المكتب وفي قائمة ابدأ. "
    "انقر فوق «موافق» لفتح التطبيق.",
    "تم إلغاء تثبيت {name}."};
const Texts kHebrew = {
    "{name} הותקן.\n\nסמל גולגולת נמצא כעת בשולחן העבודה ובתפריט התחל. לחץ על אישור כדי לפתוח את "
    "האפליקציה.",
    "ההתקנה של {name} הוסרה."};
const Texts kSwedish = {
    "{name} är installerat.\n\nEn dödskalleikon finns nu på skrivbordet och på Start-menyn. "
    "Klicka på OK för att öppna appen.",
    "{name} har avinstallerats."};
const Texts kJapanese = {
    "{name} をインストールしました。\n\nドクロのアイコンがデスクトップとスタート メニューに配置されました。"
    "[OK] をクリックするとアプリが開きます。",
    "{name} をアンインストールしました。"};

class LanguagesTest : public BenchTest {
 protected:
  // The run's one box: its text and its type as the program asked for it.
  static void ExpectBox(const bench::TracedRun& run, const std::string& text, const char* type) {
    ASSERT_STARTED(run.outcome);
    EXPECT_EQ(bench::Narrow(run.outcome.box.caption), kDisplayNameText);
    EXPECT_EQ(bench::Narrow(run.outcome.box.text), text);
    std::vector<bench::TracedCall> boxes = bench::CallsOf(run.calls, "user32.MessageBoxW");
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(boxes[0].arguments.size(), 4u);
    EXPECT_EQ(boxes[0].arguments[3].value, type);
  }
};

// MB_ICONINFORMATION, and MB_RTLREADING | MB_RIGHT with it.
const char kInformation[] = "00000040";
const char kInformationRightToLeft[] = "00180040";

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
  const std::wstring lang = DisplayLanguageOfThisRun();
  size_t rows = 0;
  for (const auto& c : cases) {
    if (lang != c.lang) continue;
    ++rows;
    SCOPED_TRACE(c.what);
    UseLocalAppData(L"");
    bench::DeleteUninstallKey();
    bench::ClearRecorderLog();
    std::wstring folder = CaseFolder() + L"\\Down loads";
    bench::MakeFolders(folder);
    std::wstring download = folder + L"\\" + ProgramName();
    bench::CopyProgram(c.program, download);
    const char* type = c.rightToLeft ? kInformationRightToLeft : kInformation;
    bench::TracedRun install =
        bench::RunTraced(download, bench::QuotedProgram(download, L""), L"user32.MessageBoxW");
    ExpectBox(install, WithName(c.texts.installed), type);
    EXPECT_EQ(install.outcome.exitCode, 0u);
    ASSERT_EQ(bench::WaitForStarts(1).size(), 1u);
    bench::TracedRun uninstall =
        bench::RunTraced(InstalledProgram(), UninstallString(), L"user32.MessageBoxW");
    ExpectBox(uninstall, WithName(c.texts.uninstalled), type);
    EXPECT_EQ(uninstall.outcome.exitCode, 0u);
    WaitUntilGone(InstallFolder(), bench::kPatienceMs);
  }
  EXPECT_GT(rows, 0u) << "no row for LANG=" << bench::Narrow(lang);
}

}  // namespace
