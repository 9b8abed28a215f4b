"""Writes the package manager's multi-file manifest (ManifestVersion 1.10.0)
for one release, in the community repository's layout:
  <out>/manifests/<first letter, lower case>/<Publisher>/<Name>/<version>/
    <id>.yaml, <id>.installer.yaml, <id>.locale.en-US.yaml

Usage: winget-manifest.py <out-dir> <version> <download-url> <shipped-file>

The entry fields are the ones the program writes (src/layout.h); the switch
is the program's own /silent.
"""
import hashlib
import os
import sys

import yaml

MANIFEST_VERSION = "1.10.0"
LOCALE = "en-US"
DISPLAY_NAME = "Velmarinth Quorv"
BASE_NAME = "VelmarinthQuorv"
PUBLISHER = "Velmarinth Quorv Productions"
# The identifier's parts may hold no blanks.
IDENTIFIER = PUBLISHER.replace(" ", "") + "." + BASE_NAME


def write(path, schema, document):
    with open(path, "w", encoding="utf-8") as out:
        out.write("# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n"
                  % (schema, MANIFEST_VERSION))
        yaml.safe_dump(document, out, sort_keys=False, allow_unicode=True, default_flow_style=False,
                       width=4096)


def main(out_dir, version, url, shipped):
    with open(shipped, "rb") as installer:
        sha256 = hashlib.sha256(installer.read()).hexdigest().upper()
    folder = os.path.join(out_dir, "manifests", IDENTIFIER[0].lower(), *IDENTIFIER.split("."), version)
    os.makedirs(folder)
    common = {"PackageIdentifier": IDENTIFIER, "PackageVersion": version}
    write(os.path.join(folder, IDENTIFIER + ".yaml"), "version", {
        **common,
        "DefaultLocale": LOCALE,
        "ManifestType": "version",
        "ManifestVersion": MANIFEST_VERSION,
    })
    write(os.path.join(folder, IDENTIFIER + ".installer.yaml"), "installer", {
        **common,
        "InstallerType": "exe",
        "Scope": "user",
        "InstallModes": ["interactive", "silent"],
        "InstallerSwitches": {"Silent": "/silent", "SilentWithProgress": "/silent"},
        "UpgradeBehavior": "install",
        # A per-user install run as an administrator would land in the
        # administrator's profile.
        "ElevationRequirement": "elevationProhibited",
        "ProductCode": BASE_NAME,
        "AppsAndFeaturesEntries": [{
            "DisplayName": DISPLAY_NAME,
            "Publisher": PUBLISHER,
            "DisplayVersion": version,
            "ProductCode": BASE_NAME,
        }],
        "InstallationMetadata": {"DefaultInstallLocation": "%LOCALAPPDATA%\\" + BASE_NAME},
        "Installers": [{
            "Architecture": "x64",
            "InstallerUrl": url,
            "InstallerSha256": sha256,
        }],
        "ManifestType": "installer",
        "ManifestVersion": MANIFEST_VERSION,
    })
    write(os.path.join(folder, IDENTIFIER + ".locale." + LOCALE + ".yaml"), "defaultlocale", {
        **common,
        "PackageLocale": LOCALE,
        "Publisher": PUBLISHER,
        "PackageName": DISPLAY_NAME,
        "License": "Proprietary",
        "ShortDescription": "Installs the " + DISPLAY_NAME + " web app for the current user and opens it.",
        "ManifestType": "defaultLocale",
        "ManifestVersion": MANIFEST_VERSION,
    })


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
