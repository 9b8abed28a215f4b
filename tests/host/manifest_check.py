"""Reads a release's package manager manifest back and holds it against the
release it describes, and against what the program wrote on the bench.

  manifest_check.py release <dist> <version> <download-url> <settings> [<release-date>]
      the layout, each file against the package manager's JSON schemas for
      1.12.0 (tests/fixtures/winget-schema-1.12.0, by python3-jsonschema),
      each file's header line against its ManifestType, the identifier and
      version by the package manager's own patterns, the version, URL and
      ReleaseDate given, the names and texts of <settings> (KEY=value lines,
      as the build's generated/app_settings.txt), the sum of
      dist/<AppBaseName>.exe, every file in SHA256SUMS; prints the Silent
      switch and the ProductCode
  manifest_check.py schemas <dist> <settings>
      each file against the JSON schemas and its header line alone
  manifest_check.py entry <dist> <reg-query-output> <LOCALAPPDATA> <settings>
      the uninstall entry (as "reg query" printed it) against the manifest's
      name, publisher, version and links (AppsAndFeaturesEntries where it
      gives one), its key against ProductCode, the installed program against
      DefaultInstallLocation
Exit code 1 with a line per failure.
"""
import glob
import hashlib
import importlib
import json
import os
import re
import sys

import jsonschema
import yaml

MANIFEST_VERSION = "1.12.0"
SCHEMAS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                       "winget-schema-" + MANIFEST_VERSION)
# The patterns the package manager documents for its manifests 1.12.0
# (PackageIdentifier, PackageVersion), as its schemas give them.
IDENTIFIER_PATTERN = r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'
VERSION_PATTERN = r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'
TEXT_MAX = 128
SCHEMA_LINE = "# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s." + MANIFEST_VERSION + ".schema.json"
UNINSTALL_KEY = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"

# The settings as the release reads them, by the release's own reader (no
# bytecode left beside it: the tree stays as committed, fit for a release).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
read_settings = importlib.import_module("winget-manifest").read_settings

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def other_locales(settings):
    """The locales besides the default one in which the publisher describes the app."""
    default = settings.get("AppLocale", "en-US")
    return {key[len("AppDescription."):]: value for key, value in settings.items()
            if key.startswith("AppDescription.") and key != "AppDescription." + default}


def read_manifest(dist, settings):
    installers = glob.glob(os.path.join(dist, "manifests", "**", "*.installer.yaml"), recursive=True)
    if not check(len(installers) == 1, "not one installer file under manifests/: %s" % installers):
        return None
    folder = os.path.dirname(installers[0])
    identifier = os.path.basename(installers[0])[:-len(".installer.yaml")]
    names = {"version": identifier + ".yaml", "installer": identifier + ".installer.yaml",
             "defaultLocale": identifier + ".locale.%s.yaml" % settings.get("AppLocale", "en-US")}
    for locale in other_locales(settings):
        names["locale." + locale] = identifier + ".locale.%s.yaml" % locale
    check(sorted(os.listdir(folder)) == sorted(names.values()),
          "the manifest folder holds %s" % sorted(os.listdir(folder)))
    documents = {}
    missing = [name for name in names.values() if not os.path.exists(os.path.join(folder, name))]
    if not check(not missing, "the manifest has no %s" % missing):
        return None
    for kind, name in names.items():
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            header = f.readline().rstrip("\n")
            f.seek(0)
            documents[kind] = yaml.safe_load(f)
        document = documents[kind]
        # The package manager's client reads the type from this line, by case.
        check(header == SCHEMA_LINE % document.get("ManifestType"),
              "%s: the header line %r does not name the schema of ManifestType %r"
              % (name, header, document.get("ManifestType")))
        check(document.get("ManifestType") == kind.split(".")[0],
              "%s: ManifestType %r" % (name, document.get("ManifestType")))
        schema_file = os.path.join(SCHEMAS, "manifest.%s.%s.json" % (kind.split(".")[0], MANIFEST_VERSION))
        with open(schema_file, encoding="utf-8") as f:
            validator = jsonschema.Draft7Validator(json.load(f), format_checker=jsonschema.FormatChecker())
        for error in validator.iter_errors(document):
            check(False, "%s: against the schema, at %s: %s"
                  % (name, "/".join(str(part) for part in error.absolute_path) or "the top", error.message))
        check(document.get("ManifestVersion") == MANIFEST_VERSION,
              "%s: ManifestVersion %r" % (name, document.get("ManifestVersion")))
        check(document.get("PackageIdentifier") == identifier, "%s: another PackageIdentifier" % name)
    return folder, identifier, documents


def release(dist, version, url, settings_path, release_date=None):
    settings = read_settings(settings_path)
    base_name = settings["AppBaseName"]
    manifest = read_manifest(dist, settings)
    if not manifest:
        return
    folder, identifier, documents = manifest
    check(identifier == settings["AppPackageId"],
          "the identifier %r is not AppPackageId %r" % (identifier, settings["AppPackageId"]))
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
        with open(os.path.join(dist, base_name + ".exe"), "rb") as f:
            shipped = hashlib.sha256(f.read()).hexdigest()
        manifest_sum = str(installers[0].get("InstallerSha256", ""))
        check(manifest_sum.lower() == shipped,
              "InstallerSha256 %s is not the shipped file's %s" % (manifest_sum, shipped))
        check(installers[0].get("InstallerUrl") == url, "InstallerUrl %r" % installers[0].get("InstallerUrl"))
    check(installer.get("ProductCode") == base_name, "ProductCode %r" % installer.get("ProductCode"))
    if release_date:
        check(installer.get("ReleaseDate") == release_date,
              "ReleaseDate %r, not %r" % (installer.get("ReleaseDate"), release_date))
    check(installer.get("InstallModes") == ["interactive", "silent", "silentWithProgress"],
          "InstallModes %r" % installer.get("InstallModes"))
    check(installer.get("InstallationMetadata", {}).get("DefaultInstallLocation") == "%LOCALAPPDATA%\\" + base_name,
          "DefaultInstallLocation %r" % installer.get("InstallationMetadata"))
    locale = documents["defaultLocale"]
    own = {"DisplayName": locale.get("PackageName"), "Publisher": locale.get("Publisher"),
           "DisplayVersion": str(installer.get("PackageVersion")), "ProductCode": installer.get("ProductCode")}
    # As the package manager advises: only what differs from the manifest's own.
    for entry in installer.get("AppsAndFeaturesEntries", []):
        for name, value in entry.items():
            check(own.get(name) != value, "AppsAndFeaturesEntries repeats the manifest's own %s %r" % (name, value))
    expected_locale = {"PackageName": settings["AppName"], "Publisher": settings["AppPublisher"],
                       "License": settings["AppLicense"],
                       "ShortDescription": settings.get("AppDescription." + settings.get("AppLocale", "en-US"),
                                                        settings["AppDescription"]),
                       "PackageLocale": settings.get("AppLocale", "en-US"),
                       "PublisherUrl": settings["AppAboutUrl"] or None,
                       "PublisherSupportUrl": settings["AppHelpUrl"] or None,
                       "Copyright": settings.get("AppCopyright") or None,
                       "LicenseUrl": settings.get("AppLicenseUrl") or None,
                       "PackageUrl": settings.get("AppPackageUrl") or None,
                       "PrivacyUrl": settings.get("AppPrivacyUrl") or None,
                       "Moniker": settings.get("AppMoniker") or None,
                       "Tags": settings["AppTags"].split(";") if settings.get("AppTags") else None}
    for name, expected in expected_locale.items():
        check(locale.get(name) == expected, "the locale's %s is %r, not %r" % (name, locale.get(name), expected))
    check(documents["version"].get("DefaultLocale") == expected_locale["PackageLocale"],
          "DefaultLocale %r" % documents["version"].get("DefaultLocale"))
    for other, description in other_locales(settings).items():
        document = documents["locale." + other]
        check(document.get("PackageLocale") == other and document.get("ShortDescription") == description,
              "the locale %s: %r, %r" % (other, document.get("PackageLocale"), document.get("ShortDescription")))
    with open(os.path.join(dist, "SHA256SUMS"), encoding="utf-8") as f:
        listed = {line.split("  ", 1)[1].rstrip("\n") for line in f}
    shipped_files = {os.path.relpath(os.path.join(top, name), dist)
                     for top, _, files in os.walk(dist) for name in files} - {"SHA256SUMS"}
    check(listed == shipped_files,
          "SHA256SUMS lists %s, dist/ holds %s" % (sorted(listed), sorted(shipped_files)))
    if not failures:
        print(installer["InstallerSwitches"]["Silent"])
        print(installer["ProductCode"])


def entry(dist, reg_output, local_app_data, settings_path):
    settings = read_settings(settings_path)
    base_name = settings["AppBaseName"]
    manifest = read_manifest(dist, settings)
    if not manifest:
        return
    installer = manifest[2]["installer"]
    locale = manifest[2]["defaultLocale"]
    # Wine's reg writes to a file in the OEM code page (437 on the bench: Ü is 0x9A).
    with open(reg_output, encoding="cp437") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    product_code = installer.get("ProductCode")
    check(lines and lines[0] == UNINSTALL_KEY + str(product_code),
          "the entry's key %r is not the ProductCode %r" % (lines[0] if lines else None, product_code))
    values = {}
    for line in lines[1:]:
        match = re.match(r"^    (\S.*?)    (REG_\w+)    (.*)$", line)
        if match:
            values[match.group(1)] = (match.group(2), match.group(3))
    expected = {"DisplayName": locale.get("PackageName"), "Publisher": locale.get("Publisher"),
                "DisplayVersion": str(installer.get("PackageVersion"))}
    for listed in installer.get("AppsAndFeaturesEntries", []):
        expected.update({name: value for name, value in listed.items() if name in expected})
    expected["URLInfoAbout"] = locale.get("PublisherUrl")
    expected["HelpLink"] = locale.get("PublisherSupportUrl")
    for name, value in expected.items():
        check(values.get(name) == (("REG_SZ", value) if value else None),
              "the entry's %s is %r, the manifest's %r" % (name, values.get(name), value))
    location = installer["InstallationMetadata"]["DefaultInstallLocation"]
    location = location.replace("%LOCALAPPDATA%", local_app_data)
    program = values.get("DisplayIcon", ("", ""))[1]
    check(program.lower() == (location + "\\" + base_name + ".exe").lower(),
          "the installed program %r is not in DefaultInstallLocation %r" % (program, location))


def schemas(dist, settings_path):
    read_manifest(dist, read_settings(settings_path))


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in ("release", "entry", "schemas"):
        sys.exit(__doc__)
    {"release": release, "entry": entry, "schemas": schemas}[sys.argv[1]](*sys.argv[2:])
    for failure in failures:
        print("FAILED: manifest: " + failure)
    sys.exit(1 if failures else 0)
