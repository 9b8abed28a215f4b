"""Reads a release's package manager manifest back and holds it against the
release it describes, and against what the program wrote on the bench.

  manifest_check.py release <dist> <version> <download-url>
      the layout, the identifier and version by the package manager's own
      patterns, the version and URL given, the sum of dist/VelmarinthQuorv.exe,
      every file in SHA256SUMS; prints the Silent switch and the ProductCode
  manifest_check.py entry <dist> <reg-query-output> <LOCALAPPDATA>
      the uninstall entry (as "reg query" printed it) against
      AppsAndFeaturesEntries, its key against ProductCode, the installed
      program against DefaultInstallLocation
Exit code 1 with a line per failure.
"""
import glob
import hashlib
import os
import re
import sys

import yaml

# The patterns the package manager documents for its manifests 1.10.0
# (PackageIdentifier, PackageVersion), as its schemas give them.
IDENTIFIER_PATTERN = r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'
VERSION_PATTERN = r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'
TEXT_MAX = 128
UNINSTALL_KEY = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def read_manifest(dist):
    installers = glob.glob(os.path.join(dist, "manifests", "**", "*.installer.yaml"), recursive=True)
    if not check(len(installers) == 1, "not one installer file under manifests/: %s" % installers):
        return None
    folder = os.path.dirname(installers[0])
    identifier = os.path.basename(installers[0])[:-len(".installer.yaml")]
    names = {"version": identifier + ".yaml", "installer": identifier + ".installer.yaml",
             "defaultLocale": identifier + ".locale.en-US.yaml"}
    check(sorted(os.listdir(folder)) == sorted(names.values()),
          "the manifest folder holds %s" % sorted(os.listdir(folder)))
    documents = {}
    for kind, name in names.items():
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            documents[kind] = yaml.safe_load(f)
        document = documents[kind]
        check(document.get("ManifestType") == kind, "%s: ManifestType %r" % (name, document.get("ManifestType")))
        check(document.get("ManifestVersion") == "1.10.0",
              "%s: ManifestVersion %r" % (name, document.get("ManifestVersion")))
        check(document.get("PackageIdentifier") == identifier, "%s: another PackageIdentifier" % name)
    return folder, identifier, documents


def release(dist, version, url):
    manifest = read_manifest(dist)
    if not manifest:
        return
    folder, identifier, documents = manifest
    check(re.match(IDENTIFIER_PATTERN, identifier) and len(identifier) <= TEXT_MAX,
          "the identifier %r breaks the documented pattern" % identifier)
    for kind, document in documents.items():
        package_version = str(document.get("PackageVersion"))
        check(package_version == version, "%s: PackageVersion %r, not %r" % (kind, package_version, version))
        check(re.match(VERSION_PATTERN, package_version) and len(package_version) <= TEXT_MAX,
              "%s: the version %r breaks the documented pattern" % (kind, package_version))
    expected_folder = os.path.join(dist, "manifests", identifier[0].lower(), *identifier.split("."), version)
    check(folder == expected_folder, "the manifest is in %s, not %s" % (folder, expected_folder))
    installer = documents["installer"]
    installers = installer.get("Installers", [])
    if check(len(installers) == 1, "not one installer: %r" % installers):
        with open(os.path.join(dist, "VelmarinthQuorv.exe"), "rb") as f:
            shipped = hashlib.sha256(f.read()).hexdigest()
        manifest_sum = str(installers[0].get("InstallerSha256", ""))
        check(manifest_sum.lower() == shipped,
              "InstallerSha256 %s is not the shipped file's %s" % (manifest_sum, shipped))
        check(installers[0].get("InstallerUrl") == url, "InstallerUrl %r" % installers[0].get("InstallerUrl"))
    entries = installer.get("AppsAndFeaturesEntries", [])
    if check(len(entries) == 1, "not one AppsAndFeaturesEntries item"):
        check(entries[0].get("DisplayVersion") == version, "DisplayVersion %r" % entries[0].get("DisplayVersion"))
        check(entries[0].get("ProductCode") == installer.get("ProductCode"), "two ProductCodes")
    with open(os.path.join(dist, "SHA256SUMS"), encoding="utf-8") as f:
        listed = {line.split("  ", 1)[1].rstrip("\n") for line in f}
    shipped_files = {os.path.relpath(os.path.join(top, name), dist)
                     for top, _, files in os.walk(dist) for name in files} - {"SHA256SUMS"}
    check(listed == shipped_files,
          "SHA256SUMS lists %s, dist/ holds %s" % (sorted(listed), sorted(shipped_files)))
    if not failures:
        print(installer["InstallerSwitches"]["Silent"])
        print(installer["ProductCode"])


def entry(dist, reg_output, local_app_data):
    manifest = read_manifest(dist)
    if not manifest:
        return
    installer = manifest[2]["installer"]
    with open(reg_output, encoding="utf-8", errors="replace") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    product_code = installer.get("ProductCode")
    check(lines and lines[0] == UNINSTALL_KEY + str(product_code),
          "the entry's key %r is not the ProductCode %r" % (lines[0] if lines else None, product_code))
    values = {}
    for line in lines[1:]:
        match = re.match(r"^    (\S.*?)    (REG_\w+)    (.*)$", line)
        if match:
            values[match.group(1)] = (match.group(2), match.group(3))
    for name, expected in installer["AppsAndFeaturesEntries"][0].items():
        if name != "ProductCode":
            check(values.get(name) == ("REG_SZ", expected),
                  "the entry's %s is %r, the manifest's %r" % (name, values.get(name), expected))
    location = installer["InstallationMetadata"]["DefaultInstallLocation"]
    location = location.replace("%LOCALAPPDATA%", local_app_data)
    program = values.get("DisplayIcon", ("", ""))[1]
    check(program.lower() == (location + "\\VelmarinthQuorv.exe").lower(),
          "the installed program %r is not in DefaultInstallLocation %r" % (program, location))


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in ("release", "entry"):
        sys.exit(__doc__)
    (release if sys.argv[1] == "release" else entry)(*sys.argv[2:])
    for failure in failures:
        print("FAILED: manifest: " + failure)
    sys.exit(1 if failures else 0)
