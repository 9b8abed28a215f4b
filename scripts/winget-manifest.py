"""Writes the package manager's multi-file manifest (ManifestVersion 1.12.0)
for one release, in the community repository's layout:
  <out>/manifests/<first letter, lower case>/<id parts>/<version>/
    <id>.yaml, <id>.installer.yaml, <id>.locale.<AppLocale>.yaml, and
    <id>.locale.<locale>.yaml for each other language of the build in which
    the publisher describes the app (AppDescription.<locale>)

Usage: winget-manifest.py <out-dir> <settings> <download-url> <shipped-file> <release-date>

<settings> is the build's generated/app_settings.txt (KEY=value lines, written
by cmake/AppSettings.cmake): every name and text comes from there, as the
program was built with it. The switch is the program's own /silent.
<release-date> is the ReleaseDate, YYYY-MM-DD (the release's commit's day).
"""
import hashlib
import os
import sys

import yaml

MANIFEST_VERSION = "1.12.0"


def read_settings(path):
    settings = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            settings[key] = value
    return settings


def write(path, manifest_type, document):
    assert document["ManifestType"] == manifest_type
    with open(path, "w", encoding="utf-8") as out:
        # The package manager's client reads this name case-sensitively: it is
        # the ManifestType as it stands (defaultLocale, not defaultlocale).
        out.write("# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n"
                  % (manifest_type, MANIFEST_VERSION))
        yaml.safe_dump(document, out, sort_keys=False, allow_unicode=True, default_flow_style=False,
                       width=4096)


def write_locale(folder, common, settings, locale, manifest_type):
    """The locale file of one locale (manifest_type defaultLocale or locale):
    the settings' names and texts, each optional one only when set."""
    document = {**common, "PackageLocale": locale, "Publisher": settings["AppPublisher"]}
    optional = [("PublisherUrl", "AppAboutUrl"), ("PublisherSupportUrl", "AppHelpUrl"),
                ("PrivacyUrl", "AppPrivacyUrl")]
    for field, setting in optional:
        if settings[setting]:
            document[field] = settings[setting]
    document["PackageName"] = settings["AppName"]
    if settings["AppPackageUrl"]:
        document["PackageUrl"] = settings["AppPackageUrl"]
    document["License"] = settings["AppLicense"]
    for field, setting in (("LicenseUrl", "AppLicenseUrl"), ("Copyright", "AppCopyright")):
        if settings[setting]:
            document[field] = settings[setting]
    document["ShortDescription"] = settings["AppDescription"]
    if manifest_type == "defaultLocale" and settings["AppMoniker"]:
        document["Moniker"] = settings["AppMoniker"]
    if settings["AppTags"]:
        document["Tags"] = settings["AppTags"].split(";")
    document.update({"ManifestType": manifest_type, "ManifestVersion": MANIFEST_VERSION})
    identifier = common["PackageIdentifier"]
    write(os.path.join(folder, "%s.locale.%s.yaml" % (identifier, locale)), manifest_type, document)


def main(out_dir, settings_path, url, shipped, release_date):
    settings = read_settings(settings_path)
    # The default locale is the first language's of the build.
    default_locale = settings["AppLocale"]
    identifier = settings["AppPackageId"]
    version = settings["AppVersion"]
    base_name = settings["AppBaseName"]
    with open(shipped, "rb") as installer:
        sha256 = hashlib.sha256(installer.read()).hexdigest().upper()
    folder = os.path.join(out_dir, "manifests", identifier[0].lower(), *identifier.split("."), version)
    os.makedirs(folder)
    common = {"PackageIdentifier": identifier, "PackageVersion": version}
    write(os.path.join(folder, identifier + ".yaml"), "version", {
        **common,
        "DefaultLocale": default_locale,
        "ManifestType": "version",
        "ManifestVersion": MANIFEST_VERSION,
    })
    # No AppsAndFeaturesEntries: the package manager advises giving its
    # fields only where the entry differs from the manifest's own values, and
    # the program writes DisplayName as PackageName, Publisher as Publisher,
    # DisplayVersion as PackageVersion, under the key ProductCode names.
    installer = {
        **common,
        "InstallerType": "exe",
        "Scope": "user",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "InstallerSwitches": {"Silent": "/silent", "SilentWithProgress": "/silent"},
        "UpgradeBehavior": "install",
        # A per-user install run as an administrator would land in the
        # administrator's profile.
        "ElevationRequirement": "elevationProhibited",
        "ProductCode": base_name,
        "ReleaseDate": release_date,
    }
    installer.update({
        "InstallationMetadata": {"DefaultInstallLocation": "%LOCALAPPDATA%\\" + base_name},
        "Installers": [{
            "Architecture": "x64",
            "InstallerUrl": url,
            "InstallerSha256": sha256,
        }],
        "ManifestType": "installer",
        "ManifestVersion": MANIFEST_VERSION,
    })
    write(os.path.join(folder, identifier + ".installer.yaml"), "installer", installer)
    # The default locale's description in its own language, when given.
    described = dict(settings, AppDescription=settings.get("AppDescription." + default_locale,
                                                           settings["AppDescription"]))
    write_locale(folder, common, described, default_locale, "defaultLocale")
    # Every other language the publisher describes the app in.
    for key, description in settings.items():
        other_locale = key[len("AppDescription."):]
        if not key.startswith("AppDescription.") or other_locale == default_locale:
            continue
        write(os.path.join(folder, identifier + ".locale." + other_locale + ".yaml"), "locale", {
            **common,
            "PackageLocale": other_locale,
            "ShortDescription": description,
            "ManifestType": "locale",
            "ManifestVersion": MANIFEST_VERSION,
        })


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
