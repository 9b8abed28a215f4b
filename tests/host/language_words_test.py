#!/usr/bin/python3
"""Reads every shipped language file (res/languages/<tag>.txt) and fails on a
shape a native reader would stop at: in a language whose participles and
adjectives agree with their subject, a bare {name} as a sentence's subject
(its word then agrees with no noun, and reads wrong for a feminine or a
plural brand); shortcuts "written" where the language makes or creates them,
and the uninstall entry's jargon where the language names the list of
installed apps; words that mix two of the platform's terms. Each row carries
a text of the shape it forbids, which its pattern must catch, so that a
broken pattern fails here rather than pass unseen. Prints every failure.
Usage: language_words_test.py <source dir>
"""
import os
import re
import sys

NAMED = ("installed", "uninstalled", "still_open", "not_removed")
ANY = ()  # every key
BARE_NAME = r"(^|[.!?؟] )\{name\} "
BARE_NAME_WHY = "a bare {name} as subject: its participle or adjective agrees with no noun"
WRITTEN_WHY = "shortcuts are made, not written; the entry is the list of installed apps"

# tag, keys (ANY: all), forbidden pattern, why, a text of that shape.
ROWS = [
    ("en", ("record_failed",), r"\bwrit|uninstall entry", WRITTEN_WHY, "could not write the shortcuts and the uninstall entry"),
    ("de", ("record_failed",), r"schreib|geschrieben|Deinstallationseintrag", WRITTEN_WHY, "der Deinstallationseintrag konnten nicht geschrieben werden"),
    ("fr", NAMED, BARE_NAME, BARE_NAME_WHY, "{name} est installé."),
    ("fr", ("record_failed",), r"écri|entrée de désinstallation", WRITTEN_WHY, "impossible d’écrire les raccourcis"),
    ("fr", ANY, r" [:;!?]", "a colon after a plain blank can wrap alone: a no-break space before it", "Échec de l’installation : impossible"),
    ("es", NAMED, BARE_NAME, BARE_NAME_WHY, "{name} sigue abierto."),
    ("es", ("record_failed",), r"escrib|entrada de desinstalación", WRITTEN_WHY, "no se pudieron escribir los accesos directos"),
    ("it", NAMED, BARE_NAME, BARE_NAME_WHY, "{name} è installato."),
    ("it", ("record_failed",), r"scriver|voce di disinstallazione", WRITTEN_WHY, "impossibile scrivere i collegamenti"),
    ("pt-BR", NAMED, BARE_NAME, BARE_NAME_WHY, "{name} foi instalado."),
    ("pt-BR", ("record_failed",), r"gravar|escrever|entrada de desinstalação", WRITTEN_WHY, "não foi possível gravar os atalhos"),
    ("pt-PT", NAMED, BARE_NAME, BARE_NAME_WHY, "{name} ainda está aberto."),
    ("pt-PT", ("record_failed",), r"escrever|gravar|entrada de desinstalação", WRITTEN_WHY, "não foi possível escrever os atalhos"),
    ("ro", NAMED, BARE_NAME, BARE_NAME_WHY, "{name} a fost instalat."),
    ("ro", ("record_failed",), r"scris|scrie|intrarea de dezinstalare", WRITTEN_WHY, "nu au putut fi scrise"),
    ("ro", ANY, r"[şţŞŢ]", "Romanian writes s and t with a comma below, not a cedilla", "a eşuat"),
    ("he", NAMED, BARE_NAME, BARE_NAME_WHY, "{name} עדיין פתוח."),
    ("he", ("record_failed",), r"לכתוב|רשומת הסרת", WRITTEN_WHY, "לא ניתן היה לכתוב את קיצורי הדרך"),
    ("ar", NAMED, BARE_NAME, BARE_NAME_WHY, "{name} لا يزال مفتوحًا."),
    ("ar", ("record_failed",), r"كتابة|إدخال إلغاء", WRITTEN_WHY, "تعذرت كتابة الاختصارات"),
    ("nl", ("record_failed",), r"geschreven|schrijven|vermelding voor verwijderen", WRITTEN_WHY, "konden niet worden geschreven"),
    ("sv", ("record_failed",), r"skriv|avinstallationspost", WRITTEN_WHY, "genvägarna och avinstallationsposten kunde inte skrivas"),
    ("da", ("record_failed",), r"skriv|afinstallationspost", WRITTEN_WHY, "genvejene og afinstallationsposten kunne ikke skrives"),
    ("nb", ("record_failed",), r"skriv|avinstalleringsoppføring", WRITTEN_WHY, "snarveiene og avinstalleringsoppføringen kunne ikke skrives"),
    ("fi", ("record_failed",), r"kirjoit|poiston merkin", WRITTEN_WHY, "merkintää ei voitu kirjoittaa"),
    ("tr", ("record_failed",), r"yazılama|kaldırma kaydı", WRITTEN_WHY, "kısayollar ve kaldırma kaydı yazılamadı"),
    ("el", ("record_failed",), r"εγγραφ|καταχώριση?ς? απεγκ", WRITTEN_WHY, "δεν ήταν δυνατή η εγγραφή των συντομεύσεων"),
    ("el", ANY, r"απεγκατ", "the platform says κατάργηση εγκατάστασης", "Η εφαρμογή {name} απεγκαταστάθηκε."),
    ("pl", ("record_failed",), r"zapisa|wpisu dezinstalacji", WRITTEN_WHY, "nie można zapisać skrótów"),
    ("cs", ("record_failed",), r"zapsat|položk\w* pro odinstalaci", WRITTEN_WHY, "zástupce a položku pro odinstalaci nelze zapsat"),
    ("ru", ("record_failed",), r"записать|запись для удаления", WRITTEN_WHY, "не удалось записать ярлыки и запись для удаления"),
    ("uk", ("record_failed",), r"записати|запис для видалення", WRITTEN_WHY, "не вдалося записати ярлики"),
    ("uk", ANY, r"інстал", "the messages say встановлення, not інсталяція", "Помилка інсталяції"),
    ("hu", ("record_failed",), r"\bírni|bejegyzés", WRITTEN_WHY, "az eltávolítási bejegyzést"),
    ("hu", ANY, r"(telepítve|eltávolítva)\.", "a bare participle: the install or removal is finished (befejeződött)", "alkalmazás telepítve."),
    ("ja", ("record_failed",), r"書き込|アンインストール情報", WRITTEN_WHY, "ショートカットとアンインストール情報を書き込めませんでした"),
    ("ko", ("record_failed",), r"쓸 수|제거 항목", WRITTEN_WHY, "바로 가기와 제거 항목을 쓸 수 없습니다"),
    ("zh-Hans", ("record_failed",), r"写入|卸载条目", WRITTEN_WHY, "无法写入快捷方式和卸载条目"),
    ("zh-Hant", ("record_failed",), r"寫入|解除安裝項目", WRITTEN_WHY, "無法寫入捷徑和解除安裝項目"),
]

failures = []
folder = os.path.join(sys.argv[1], "res", "languages")
shipped = sorted(name[:-4] for name in os.listdir(folder) if name.endswith(".txt"))
texts = {}
for tag in shipped:
    with open(os.path.join(folder, tag + ".txt"), encoding="utf-8") as file:
        texts[tag] = dict(re.match(r"^(\w+) = (.*)$", line).groups()
                          for line in file.read().splitlines() if re.match(r"^\w+ = ", line))
if len(shipped) < 2 or not all("record_failed" in texts[tag] for tag in shipped):
    failures.append(f"the language files were not read from {folder}: {shipped}")

for tag, keys, forbidden, why, example in ROWS:
    if not re.search(forbidden, example):
        failures.append(f"{tag}: the pattern {forbidden!r} misses its own example {example!r}")
    if tag not in texts:
        failures.append(f"{tag}: a row for a language that is not shipped")
        continue
    for key in keys or texts[tag]:
        if key not in texts[tag]:
            failures.append(f"{tag}: a row for {key}, which the file does not give")
        elif re.search(forbidden, texts[tag][key]):
            failures.append(f"{tag} {key}: {why}: {texts[tag][key]}")
for tag in shipped:
    if not any(row[0] == tag and row[3] == WRITTEN_WHY for row in ROWS):
        failures.append(f"{tag}: shipped, but no row says how its shortcuts are not made")

for failure in failures:
    print("FAILED:", failure)
if failures:
    sys.exit(1)
print(f"the words of {len(shipped)} languages hold none of {len(ROWS)} forbidden shapes")
