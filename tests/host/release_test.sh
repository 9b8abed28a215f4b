#!/bin/sh
# The release command, end to end, in a commit of the current tree made in a
# scratch repository, with a throwaway certificate authority, code-signing
# certificate and keys made here by openssl (nothing secret is committed):
# each bad input refused with its message and no dist/; the unsigned release
# is the test build's program; a signed release verifies, gives the unsigned
# image back byte for byte, is the same bytes when signed again, keeps the
# image's properties, and installs on the bench as itself. With a version and
# a download address: the package manager's manifest, read back with a YAML
# library (manifest_check.py) and held against the release it describes, its
# Silent switch run on the bench from a fresh state, the entry it leaves
# against the manifest's. A stale build-release/ (another address cached)
# does not reach dist/; a release that fails leaves no dist/, a preview that
# fails leaves the tree fit for a release. The tests' brand
# (fixtures/branded.cmake: a name beyond ASCII with '&', a base name of 32
# characters, another icon, an address with a query, both links) with every
# manifest text: every file name, the signature's description, the
# manifest's fields and header lines, its icon shipped, and its silent install
# on the bench. A brand from outside the tree (its own repository, a PNG icon
# and its own words named from the settings file's folder, a publisher like
# "Quay, Tide & Co."): released from this tree left clean, signed at its own
# commit's time and dated by it, its words shipped, and rebuilt by README's
# check from dist/'s files alone, its repository gone.
# Usage: release_test.sh <source-dir> <scratch-dir> <program.exe> <bench-dir> <wine-run> <boxctl.exe>
#                        <the test build's generated/app_settings.txt>
set -u
source_dir="$1"; scratch="$2"; program="$3"; bench="$4"; wine_run="$5"; boxctl="$6"; settings="$7"
base="$(sed -n 's/^AppBaseName=//p' "$settings")"
checker="$source_dir/tests/host/manifest_check.py"
failures=0
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }
rm -rf "$scratch"; mkdir -p "$scratch/keys"
keys="$scratch/keys"; repo="$scratch/repo"

# The tree as it stands, with a publisher's settings file and icon, committed once.
mkdir -p "$repo"
(cd "$source_dir" && git ls-files -co --exclude-standard | tar -cf - -T -) | tar -xf - -C "$repo"
fixture="$source_dir/tests/fixtures/branded.cmake"
brand_base="$(sed -n 's/^set(AppBaseName "\(.*\)" CACHE.*/\1/p' "$fixture")"
brand_address="$(sed -n 's/^set(AppUrl "\(.*\)" CACHE.*/\1/p' "$fixture")"
brand_name="Ünïcode & Co. Notes"
mkdir -p "$repo/branding"
cp "$source_dir/tests/fixtures/branded.ico" "$repo/branding/"
# The words file named from the top of the tree, where the release reads it
# when the settings file's folder holds none.
{ cat "$fixture"; cat <<SETTINGS
set(AppDescription "Acme's notes, in their own window." CACHE STRING "")
set(AppLicense "MIT" CACHE STRING "")
set(AppLanguages "de;en;fr" CACHE STRING "")
set(AppMessages "branding/notes-words.txt" CACHE FILEPATH "")
set(AppCopyright "© 2026 Acme, Inc. 😀" CACHE STRING "")
set(AppLicenseUrl "https://acme.example.com/notes/license" CACHE STRING "")
set(AppPackageUrl "https://acme.example.com/notes/app" CACHE STRING "")
set(AppPrivacyUrl "https://acme.example.com/privacy" CACHE STRING "")
set(AppTags "notes;ünïcode;😀" CACHE STRING "")
set(AppMoniker "acme-notes" CACHE STRING "")
SETTINGS
} >"$repo/branding/notes.cmake"
# German first: the manifest's default locale; French described too, English
# not (AppDescription is the default locale's only when it has none of its own).
cat >"$repo/branding/notes-words.txt" <<WORDS
de description = Acmes Notizen, in ihrem eigenen Fenster.
fr description = Les notes d’Acme, dans leur propre fenêtre.
WORDS
# What the release must make of it (the identifier derived from the publisher).
cat >"$scratch/brand.txt" <<EXPECTED
AppName=$brand_name
AppBaseName=$brand_base
AppPublisher=Ünïcode & Co.
AppPackageId=ÜnïcodeCo.$brand_base
AppAboutUrl=https://notes.example.com/about
AppHelpUrl=https://notes.example.com/help
AppDescription=Acme's notes, in their own window.
AppLicense=MIT
AppLocale=de-DE
AppDescription.de-DE=Acmes Notizen, in ihrem eigenen Fenster.
AppDescription.fr-FR=Les notes d’Acme, dans leur propre fenêtre.
AppCopyright=© 2026 Acme, Inc. 😀
AppLicenseUrl=https://acme.example.com/notes/license
AppPackageUrl=https://acme.example.com/notes/app
AppPrivacyUrl=https://acme.example.com/privacy
AppTags=notes;ünïcode;😀
AppMoniker=acme-notes
EXPECTED
printf 'set(AppVersion "9.9" CACHE STRING "")\n' >"$repo/branding/versioned.cmake"
(cd "$repo" && git init -q && git add -A &&
  GIT_AUTHOR_DATE=2026-12-01T12:00:00Z GIT_COMMITTER_DATE=2026-12-01T12:00:00Z \
  git -c user.name=release-test -c user.email=release-test@invalid commit -qm release) ||
  { echo "FAILED: no scratch commit"; exit 1; }

# A CA, a code-signing certificate it issued (RSA, with an encrypted key), a
# server certificate without code signing, and a key of nobody's.
cd "$keys"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 -subj "/CN=Test CA" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign >/dev/null 2>&1
issue() {  # name, extended key usage
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=$1" >/dev/null 2>&1
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' "$2" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 \
    -extfile "$1.ext" -out "$1.pem" >/dev/null 2>&1
  cat "$1.pem" ca.pem >"$1.chain.pem"
}
issue signer codeSigning
issue server serverAuth
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out other.key >/dev/null 2>&1
issue authority critical,timeStamping
passphrase="throwaway passphrase"
printf '%s' "$passphrase" >passphrase
openssl pkey -in signer.key -aes256 -passout file:passphrase -out signer.encrypted.key
rm passphrase
openssl x509 -in signer.pem -outform DER -out signer.der
openssl pkey -in signer.key -outform DER -out signer.key.der
echo "not a key" >garbage.key

# A real PKCS#11 token without hardware, holding the signer's key.
export SOFTHSM2_CONF="$keys/softhsm2.conf"
mkdir "$keys/tokens"
printf 'directories.tokendir = %s/tokens\nobjectstore.backend = file\n' "$keys" >"$SOFTHSM2_CONF"
openssl pkcs8 -topk8 -nocrypt -in signer.key -out signer.pkcs8.key
pin="token pin of the test"
softhsm2-util --init-token --free --label signing --pin "$pin" --so-pin "so $pin" >/dev/null &&
  softhsm2-util --import signer.pkcs8.key --token signing --label signkey --id 01 --pin "$pin" >/dev/null ||
  fail "no token"

# An RFC 3161 authority on loopback: openssl ts behind a small HTTP server.
mkdir "$keys/tsa"
cat >tsa.cnf <<TSA
[ tsa ]
default_tsa = authority
[ authority ]
dir = $keys/tsa
serial = \$dir/serial
signer_cert = $keys/authority.pem
certs = $keys/ca.pem
signer_key = $keys/authority.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
accuracy = secs:1
ess_cert_id_chain = no
ess_cert_id_alg = sha256
TSA
echo 01 >"$keys/tsa/serial"
/usr/bin/python3 "$source_dir/tests/host/timestamp_authority.py" "$keys/tsa.cnf" "$keys/tsa" \
  >"$keys/tsa/port" 2>"$keys/tsa/log" & authority=$!
trap 'kill $authority 2>/dev/null' EXIT
i=0; while [ ! -s "$keys/tsa/port" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
timestamp_url="http://127.0.0.1:$(cat "$keys/tsa/port")/"

# Every tool the release runs, watched: the passphrase must reach none of
# them on its command line or in its environment.
spy="$scratch/spy"; mkdir "$spy"
for tool in openssl osslsigncode cmake git sha256sum; do
  real="$(command -v "$tool")"
  printf '#!/bin/sh\n{ echo "== %s $*"; env; } >>"%s/calls"\nexec "%s" "$@"\n' \
    "$tool" "$spy" "$real" >"$spy/$tool"
  chmod +x "$spy/$tool"
done
cd "$repo"

release() { sh scripts/release.sh "$@" >"$scratch/out" 2>&1; }

# Bad input: its message, a failing exit code, and no dist/ at all.
refuses() {  # what, expected piece of the message, options...
  what="$1"; expected="$2"; shift 2
  if release "$@"; then fail "$what: the release went through"; fi
  grep -q -- "$expected" "$scratch/out" || fail "$what: no '$expected' in: $(cat "$scratch/out")"
  [ ! -e dist ] && [ ! -e dist.partial ] || fail "$what: a dist/ was left"
}
refuses "encrypted key without its passphrase" "cannot read the key" \
  --cert "$keys/signer.chain.pem" --key "$keys/signer.encrypted.key"
refuses "missing certificate" "cannot read the certificate" --cert "$keys/none.pem" --key "$keys/signer.key"
refuses "unreadable key" "cannot read the key" --cert "$keys/signer.chain.pem" --key "$keys/garbage.key"
refuses "missing key" "cannot read the key" --cert "$keys/signer.chain.pem" --key "$keys/none.key"
RELEASE_KEY_PASSPHRASE=wrong refuses "wrong passphrase" "cannot read the key" \
  --cert "$keys/signer.chain.pem" --key "$keys/signer.encrypted.key"
refuses "key of another" "does not belong to the certificate" --cert "$keys/signer.chain.pem" --key "$keys/other.key"
refuses "no code signing" "not for code signing" --cert "$keys/server.chain.pem" --key "$keys/server.key"
refuses "certificate only" "needs both --cert and --key" --cert "$keys/signer.chain.pem"
echo "changed" >>README.md; echo "new" >stray.txt
refuses "dirty tree" "stray.txt" --cert "$keys/signer.chain.pem" --key "$keys/signer.key"
grep -q "README.md" "$scratch/out" || fail "dirty tree: the message does not name README.md"
git checkout -q README.md; rm -f stray.txt
# A version the configure would refuse is refused by its rules before any
# build; so is a download address that is not https.
refuses "version with a leading zero" "numbers must have no leading zeros" --version 1.02
refuses "version of five numbers" "one to four numbers, not 5" --version 1.2.3.4.5
[ ! -e build-release ] || fail "a refused version reached the configure"
refuses "http download address" "must be an https address" \
  --download-url http://downloads.example.com/VelmarinthQuorv.exe
refuses "settings file not there" "cannot read the settings file" --settings branding/none.cmake
refuses "settings file that cmake cannot read" "cmake cannot read the settings file" --settings "$keys/ca.pem"
refuses "a version given both ways, unequal" "--version 1.0 and the settings file's AppVersion 9.9 differ" \
  --settings branding/versioned.cmake --version 1.0
printf 'set(AppIcon "nowhere.ico" CACHE FILEPATH "")\n' >"$scratch/no-icon.cmake"
refuses "settings naming no icon" "cannot read the icon 'nowhere.ico'" --settings "$scratch/no-icon.cmake"
echo 'set(AppName "x" CACHE STRING "")' >stray.cmake
refuses "settings file in the tree, not committed" "stray.cmake" --settings stray.cmake
rm -f stray.cmake

# A build-release/ configured earlier with another address: the release
# builds afresh, so that address reaches no file of dist/.
cmake --preset release -DAppUrl=https://stale.example.com/app -DAppName=Stale >/dev/null 2>&1 ||
  fail "the stale build-release/ could not be configured"

# Unsigned: the test build's program itself.
env -u RELEASE_KEY_PASSPHRASE sh scripts/release.sh >"$scratch/out" 2>&1 ||
  fail "unsigned release: $(cat "$scratch/out")"
[ "$(ls dist)" = "$(printf 'SHA256SUMS\n%s.exe\n%s.settings.cmake' "$base" "$base")" ] ||
  fail "unsigned dist/ holds: $(ls dist)"
cmp -s "dist/$base.exe" "$program" || fail "the release image is not the test build's program"
! tr -d '\000' <"dist/$base.exe" | grep -q -a -i "stale" || fail "the stale build-release/'s settings reached dist/"
(cd dist && sha256sum -c --quiet SHA256SUMS) || fail "unsigned SHA256SUMS does not check"
grep -q "  $base.settings.cmake\$" dist/SHA256SUMS || fail "SHA256SUMS does not list the settings file"
cp -r dist "$scratch/unsigned"
# A release that fails once it has begun takes the earlier one's dist/ away
# with it; one that fails in its build (the settings refused) as well.
refuses "a release after a release, its icon missing" "cannot read the icon 'nowhere.ico'" \
  --settings "$scratch/no-icon.cmake"
printf 'set(AppUrl "https://notes.example.com/app#top" CACHE STRING "")\n' >"$scratch/fragment.cmake"
cp -r "$scratch/unsigned" dist
refuses "a release whose settings do not configure" "AppUrl must have no fragment" --settings "$scratch/fragment.cmake"
! grep -q "^Call Stack" "$scratch/out" || fail "the refusal ends with CMake's call stack: $(cat "$scratch/out")"
# A preview that fails leaves nothing in the tree: the next release goes on.
sh scripts/run.sh --settings "$scratch/fragment.cmake" >"$scratch/out" 2>&1 && fail "the preview of a fragment went through"
grep -q "AppUrl must have no fragment" "$scratch/out" || fail "the failed preview said: $(cat "$scratch/out")"
[ -z "$(git status --porcelain --untracked-files=all)" ] ||
  fail "the failed preview left files in the tree: $(git status --porcelain --untracked-files=all)"

# Signed: every form a publisher has, each a row. The rows without a
# timestamp sign the same commit with the same key at the commit's time, so
# each gives the first row's bytes.
signs() {  # what, folder to run in, passphrase (- for none), options...
  what="$1"; folder="$2"; pass="$3"; shift 3
  if [ "$pass" = - ]; then
    (cd "$folder" && env -u RELEASE_KEY_PASSPHRASE PATH="$spy:$PATH" sh "$repo/scripts/release.sh" "$@") \
      >"$scratch/out" 2>&1
  else
    (cd "$folder" && RELEASE_KEY_PASSPHRASE="$pass" PATH="$spy:$PATH" sh "$repo/scripts/release.sh" "$@") \
      >"$scratch/out" 2>&1
  fi || { fail "$what: $(cat "$scratch/out")"; return 1; }
  expected_files="$(printf 'SHA256SUMS\n%s.exe\n%s.settings.cmake\n%s.signature.pem\n%s.unsigned.exe' \
    "$base" "$base" "$base" "$base")"
  case " $* " in *" --download-url "*) listed="$(ls -I manifests dist)" ;; *) listed="$(ls dist)" ;; esac
  [ "$listed" = "$expected_files" ] || fail "$what: dist/ holds: $(ls dist)"
  (cd dist && sha256sum -c --quiet SHA256SUMS) || fail "$what: SHA256SUMS does not check"
  osslsigncode verify -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/ca.pem" -in "dist/$base.exe" \
    >"$scratch/verify" 2>&1 || fail "$what: the signature does not verify: $(cat "$scratch/verify")"
  grep -q "Signature verification: ok" "$scratch/verify" || fail "$what: no verified signature"
  osslsigncode remove-signature -in "dist/$base.exe" -out "$scratch/stripped.exe" >/dev/null 2>&1
  cmp -s "$scratch/stripped.exe" "$program" || fail "$what: without its signature the file is not the image"
  cmp -s "dist/$base.unsigned.exe" "$program" || fail "$what: $base.unsigned.exe is not the image"
  grep -q "BEGIN PKCS7" "dist/$base.signature.pem" || fail "$what: the detached signature is not PEM"
}
same_as_first() {  # what
  cmp -s "dist/$base.exe" "$scratch/signed.exe" || fail "$1: other bytes than the first signing"
}
signed_url="https://downloads.example.com/signed/VelmarinthQuorv.exe"
if signs "unencrypted PEM key" "$repo" - --cert "$keys/signer.chain.pem" --key "$keys/signer.key" \
     --download-url "$signed_url"; then
  cp "dist/$base.exe" "$scratch/signed.exe"
  signed_switch="$(/usr/bin/python3 "$checker" release dist 1.0.0 "$signed_url" "$settings" 2026-12-01)" ||
    { fail "the signed release's manifest: $signed_switch"; signed_switch=""; }
  cp -r dist "$scratch/signed"
  /usr/bin/python3 "$source_dir/tests/host/image_test.py" --signed "dist/$base.exe" ||
    fail "the signed image's properties changed"
  echo "signed: $(stat -c %s "dist/$base.exe") bytes, unsigned $(stat -c %s "$program");" \
       "$(osslsigncode --version 2>&1 | head -1)"
fi
signs "encrypted PEM key" "$repo" "$passphrase" --cert "$keys/signer.chain.pem" \
  --key "$keys/signer.encrypted.key" && same_as_first "encrypted PEM key"
# (The DER certificate is the signer's alone, without the chain: other bytes.)
signs "DER certificate and key" "$repo" - --cert "$keys/signer.der" --key "$keys/signer.key.der"
signs "paths relative to the folder it runs in" "$keys/tsa" "$passphrase" --cert ../signer.chain.pem \
  --key ../signer.encrypted.key && same_as_first "relative paths"
signs "a key on a token" "$repo" "$pin" --pkcs11-module /usr/lib/softhsm/libsofthsm2.so \
  --key-id "pkcs11:token=signing;object=signkey;type=private" --cert "$keys/signer.chain.pem" &&
  same_as_first "a key on a token"
# What a timestamp is for: after the certificate has expired the timestamped
# signature still verifies, the one without does not.
if signs "timestamped" "$repo" "$passphrase" --cert "$keys/signer.chain.pem" \
     --key "$keys/signer.encrypted.key" --timestamp "$timestamp_url"; then
  expired="$(date -d '+60 days' +%s)"
  osslsigncode verify -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/ca.pem" -time "$expired" \
    -in "dist/$base.exe" >"$scratch/verify" 2>&1 ||
    fail "the timestamped signature does not verify after the certificate expired: $(cat "$scratch/verify")"
  if osslsigncode verify -CAfile "$keys/ca.pem" -time "$expired" -in "$scratch/signed.exe" >/dev/null 2>&1; then
    fail "the signature without a timestamp still verifies after the certificate expired"
  fi
fi
# docs/publishing.md's first try, its lines as written, at the top of the
# tree: a certificate of its own making, outside the tree, verified against itself.
sed -n '/^\*\*A first try\*\*/,/^```$/p' "$source_dir/docs/publishing.md" | sed -n '/^```sh$/,/^```$/p' |
  sed '1d;$d' >"$scratch/first-try.sh"
grep -q "osslsigncode verify -CAfile" "$scratch/first-try.sh" || fail "docs/publishing.md has no first try"
(env -u RELEASE_KEY_PASSPHRASE sh -e "$scratch/first-try.sh") >"$scratch/out" 2>&1 &&
  grep -q "Signature verification: ok" "$scratch/out" || fail "the documented first try: $(cat "$scratch/out")"
rm -f "$scratch/test.key" "$scratch/test.pem"
# A version and a download address: the manifest of the unsigned file (built
# last: another version builds the image again).
version=2.3.4; version_url="https://downloads.example.com/$version/VelmarinthQuorv.exe"
if env -u RELEASE_KEY_PASSPHRASE sh scripts/release.sh --version "$version" --download-url "$version_url" \
     >"$scratch/out" 2>&1; then
  (cd dist && sha256sum -c --quiet SHA256SUMS) || fail "versioned SHA256SUMS does not check"
  version_switch="$(/usr/bin/python3 "$checker" release dist "$version" "$version_url" "$settings" 2026-12-01)" ||
    { fail "the versioned release's manifest: $version_switch"; version_switch=""; }
  cp -r dist "$scratch/versioned"
else
  fail "versioned release: $(cat "$scratch/out")"
fi
# A publisher's settings file, signed: its names everywhere.
brand_url="https://downloads.example.com/notes/$brand_base.exe"
if (env -u RELEASE_KEY_PASSPHRASE sh scripts/release.sh --settings branding/notes.cmake --version 3.1 \
      --download-url "$brand_url" --cert "$keys/signer.chain.pem" --key "$keys/signer.key") \
     >"$scratch/out" 2>&1; then
  [ "$(ls -I manifests dist | LC_ALL=C sort)" = "$(printf 'SHA256SUMS\n%s.exe\n%s.settings.cmake\n%s.signature.pem\n%s.unsigned.exe\nbranded.ico\nnotes-words.txt\n' \
      "$brand_base" "$brand_base" "$brand_base" "$brand_base" | LC_ALL=C sort)" ] ||
    fail "the branded dist/ holds: $(ls dist)"
  (cd dist && sha256sum -c --quiet SHA256SUMS) || fail "branded SHA256SUMS does not check"
  grep -q "  $brand_base.settings.cmake\$" dist/SHA256SUMS || fail "SHA256SUMS does not list the branded settings"
  [ "$(sed '1,2d' "dist/$brand_base.settings.cmake" | head -n "$(wc -l <branding/notes.cmake)")" = \
    "$(cat branding/notes.cmake)" ] ||
    fail "the shipped settings file is not the publisher's: $(cat "dist/$brand_base.settings.cmake")"
  cmp -s dist/branded.ico branding/branded.ico || fail "dist/ does not ship the branded icon"
  grep -q "  branded.ico\$" dist/SHA256SUMS || fail "SHA256SUMS does not list the branded icon"
  cmp -s dist/notes-words.txt branding/notes-words.txt || fail "dist/ does not ship the brand's words"
  osslsigncode verify -CAfile "$keys/ca.pem" -in "dist/$brand_base.exe" >"$scratch/verify" 2>&1 ||
    fail "the branded signature does not verify: $(cat "$scratch/verify")"
  grep -q -F "$brand_name" "$scratch/verify" ||
    fail "the signature's description is not '$brand_name': $(cat "$scratch/verify")"
  brand_switch="$(/usr/bin/python3 "$checker" release dist 3.1 "$brand_url" "$scratch/brand.txt" 2026-12-01)" ||
    { fail "the branded release's manifest: $brand_switch"; brand_switch=""; }
  # The program's texts are UTF-16: read without their zero bytes.
  tr -d '\000' <"dist/$brand_base.unsigned.exe" | grep -q -a -F "$brand_address" ||
    fail "the branded image does not hold its AppUrl"
  cp -r dist "$scratch/branded"
else
  fail "the branded release: $(cat "$scratch/out")"
fi
! grep -q -F "$passphrase" "$spy/calls" || fail "the passphrase reached a command line or an environment"
! grep -q -F "$pin" "$spy/calls" || fail "the token's PIN reached a command line or an environment"

# A brand kept in the publisher's own repository, outside this tree: its
# settings file and a PNG icon in a folder beside it (named from the settings
# file's folder), the version given both ways and equal. This tree stays
# clean; dist/ ships the settings (the version once) and the icon, both in
# SHA256SUMS; README's check rebuilds the image from them below.
publisher="$scratch/publisher"; mkdir -p "$publisher/icons" "$publisher/words"
harbor_base="HarborTideTickets"
/usr/bin/convert -size 300x300 xc:none -fill '#0b6e99' -draw 'circle 150,150 150,20' \
  -define png:exclude-chunks=date,time "$publisher/icons/harbor.png" || fail "no PNG icon made"
cat >"$publisher/harbor.cmake" <<SETTINGS
set(AppName "Harbor Tide Tickets" CACHE STRING "")
set(AppBaseName "$harbor_base" CACHE STRING "")
set(AppPublisher "Quay, Tide & Co." CACHE STRING "")
set(AppIcon "icons/harbor.png" CACHE FILEPATH "")
set(AppMessages "words/harbor-words.txt" CACHE FILEPATH "")
set(AppUrl "https://tickets.example.org/app" CACHE STRING "")
set(AppVersion "3.2.0" CACHE STRING "")
SETTINGS
printf 'en installed = {name} is ready for your crossings.\n' >"$publisher/words/harbor-words.txt"
# Its own repository, whose commit dates the release and signs it.
(cd "$publisher" && git init -q && git add -A &&
  GIT_AUTHOR_DATE=2027-01-12T08:00:00Z GIT_COMMITTER_DATE=2027-01-12T08:00:00Z \
  git -c user.name=publisher -c user.email=publisher@invalid commit -qm brand) || fail "no publisher's commit"
harbor_url="https://tickets.example.org/download/$harbor_base.exe"
if (env -u RELEASE_KEY_PASSPHRASE sh scripts/release.sh --settings "$publisher/harbor.cmake" --version 3.2.0 \
      --download-url "$harbor_url" --cert "$keys/signer.chain.pem" --key "$keys/signer.key") >"$scratch/out" 2>&1; then
  [ -z "$(git status --porcelain --untracked-files=all)" ] || fail "the outside brand's release changed the tree"
  [ "$(ls -I manifests dist | LC_ALL=C sort)" = "$(printf 'SHA256SUMS\n%s.exe\n%s.settings.cmake\n%s.signature.pem\n%s.unsigned.exe\nharbor-words.txt\nharbor.png\n' \
      "$harbor_base" "$harbor_base" "$harbor_base" "$harbor_base" | LC_ALL=C sort)" ] ||
    fail "the outside brand's dist/ holds: $(ls dist)"
  (cd dist && sha256sum -c --quiet SHA256SUMS) || fail "the outside brand's SHA256SUMS does not check"
  for shipped in "$harbor_base.settings.cmake" harbor.png harbor-words.txt; do
    grep -q "  $shipped\$" dist/SHA256SUMS || fail "SHA256SUMS does not list $shipped"
  done
  cmp -s dist/harbor.png "$publisher/icons/harbor.png" || fail "dist/ does not ship the publisher's icon"
  cmp -s dist/harbor-words.txt "$publisher/words/harbor-words.txt" || fail "dist/ does not ship the publisher's words"
  grep -q -F 'set(AppMessages "${CMAKE_CURRENT_LIST_DIR}/harbor-words.txt"' "dist/$harbor_base.settings.cmake" ||
    fail "the shipped settings do not name the words beside them: $(cat "dist/$harbor_base.settings.cmake")"
  tr -d '\000' <"dist/$harbor_base.unsigned.exe" | grep -q -a "Harbor Tide Tickets is ready for your crossings." ||
    fail "the outside brand's image does not hold its own words"
  osslsigncode verify -CAfile "$keys/ca.pem" -in "dist/$harbor_base.exe" >"$scratch/verify" 2>&1
  grep -q "Signing time: Jan 12 08:00:00 2027 GMT" "$scratch/verify" ||
    fail "the outside brand is not signed at its own commit's time: $(grep -i time "$scratch/verify")"
  [ "$(grep -c AppVersion "dist/$harbor_base.settings.cmake")" -eq 1 ] ||
    fail "the shipped settings set AppVersion other than once: $(cat "dist/$harbor_base.settings.cmake")"
  /usr/bin/python3 "$source_dir/tests/host/image_test.py" "dist/$harbor_base.unsigned.exe" >"$scratch/image" ||
    fail "the outside brand's image: $(cat "$scratch/image")"
  printf 'AppName=Harbor Tide Tickets\nAppBaseName=%s\nAppPublisher=Quay, Tide & Co.\nAppPackageId=QuayTideCo.%s\n' \
    "$harbor_base" "$harbor_base" >"$scratch/harbor.txt"
  printf 'AppAboutUrl=\nAppHelpUrl=\nAppLicense=Proprietary\nAppDescription=%s\n' \
    "Installs the Harbor Tide Tickets web app for the current user and opens it." >>"$scratch/harbor.txt"
  harbor_manifest="$(/usr/bin/python3 "$checker" release dist 3.2.0 "$harbor_url" "$scratch/harbor.txt" 2027-01-12)" ||
    fail "the outside brand's manifest: $harbor_manifest"
  cp -r dist "$scratch/harbor"
else
  fail "the outside brand's release: $(cat "$scratch/out")"
fi

# README's "Checking a download", run as written but for its two
# placeholders (and the base name, for the brand), against the signed release
# and the outside brand's: in a mount namespace of its own
# whose system CA bundle is the test CA (needs root), and with a sudo that
# runs its command where there is none.
check_download() {  # what, the release's base name, the image it must rebuild, the files to check...
  what="$1"; name="$2"; image="$3"; shift 3
  check="$scratch/check-$name"; mkdir -p "$check/bin"
  # Its apt-get waits for the package lock that another run's (another suite's
  # check beside this one, an install) may hold, as apt does when told to:
  # refused at once, the check would fail for a reason not its own.
  cat >"$check/bin/sudo" <<'SUDO'
#!/bin/sh
if [ "$1" = apt-get ]; then shift; exec apt-get -o DPkg::Lock::Timeout=300 "$@"; fi
exec "$@"
SUDO
  chmod +x "$check/bin/sudo"
  sed -n '/^## Checking a download/,/^## /p' "$source_dir/README.md" | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d' |
    sed -e "s|<this repository>|$repo|" -e "s|<the release's commit>|$(git rev-parse HEAD)|" \
        -e "s|VelmarinthQuorv|$name|g" >"$check/commands.sh"
  grep -q . "$check/commands.sh" || fail "README has no commands for checking a download"
  cp "$@" "$check/"
  if unshare --mount true 2>/dev/null; then
    unshare --mount sh -c "mount --bind '$keys/ca.pem' /etc/ssl/certs/ca-certificates.crt &&
      cd '$check' && PATH=\"\$PATH:$check/bin\" sh -ex commands.sh" </dev/null >"$check/out" 2>&1 ||
      fail "$what: README's check of a download failed: $(tail -20 "$check/out")"
    sums="$(grep -E '^[0-9a-f]{64}  ' "$check/out" | cut -d' ' -f1 | sort -u)"
    [ "$(printf '%s\n' "$sums" | wc -l)" -eq 1 ] && [ "$sums" = "$(sha256sum <"$image" | cut -d' ' -f1)" ] ||
      fail "$what: README's check printed other sums: $(grep -E '^[0-9a-f]{64}' "$check/out")"
  else
    echo "SKIPPED: README's check of a download needs root for its mount namespace"
  fi
}
cp "$scratch/signed.exe" "$scratch/$base.exe"
check_download "the signed release" "$base" "$program" "$scratch/$base.exe" "$scratch/signed/$base.settings.cmake"
# The outside brand's from every file of its dist/ and nothing else: its
# repository gone, as on another machine.
rm -rf "$publisher"
# shellcheck disable=SC2046 # the file names hold no blanks
[ ! -d "$scratch/harbor" ] ||
  check_download "the outside brand's release" "$harbor_base" "$scratch/harbor/$harbor_base.unsigned.exe" \
    $(find "$scratch/harbor" -maxdepth 1 -type f)

# The signed download installs, and the installed copy is the signed file.
drive_c="$bench/prefix/drive_c"
mkdir -p "$drive_c/bench/release"
cp "$scratch/signed.exe" "$drive_c/bench/release/$base.exe"
sh "$wine_run" "$bench" "$drive_c/bench/release/$base.exe" >/dev/null 2>&1 & install=$!
if sh "$wine_run" "$bench" "$boxctl" ok >/dev/null 2>&1; then
  wait $install || fail "the signed download's install ended with $?"
else
  # Not waited for: its box stands open for nobody.
  fail "the install showed no message within the bench's patience"
  kill $install 2>/dev/null
fi
installed="$(find "$drive_c/users" -path "*/AppData/Local/$base/$base.exe" | head -1)"
[ -n "$installed" ] && cmp -s "$installed" "$scratch/signed.exe" ||
  fail "the installed copy is not the signed download ('$installed')"
# Removes the install by its own uninstall, its message answered, and waits
# until its folder has gone.
uninstall() {  # what, [another base name: then with nobody at the screen]
  name="${2:-$base}"
  installed="$(find "$drive_c/users" -path "*/AppData/Local/$name/$name.exe" | head -1)"
  [ -n "$installed" ] || return
  if [ "$name" = "$base" ]; then
    sh "$wine_run" "$bench" "$installed" /uninstall >/dev/null 2>&1 & removal=$!
    sh "$wine_run" "$bench" "$boxctl" ok >/dev/null 2>&1
  else
    # boxctl answers the boxes captioned with this build's name only.
    sh "$wine_run" "$bench" "$installed" /uninstall /silent >/dev/null 2>&1 & removal=$!
  fi
  wait $removal
  i=0; while [ -e "${installed%/*}" ] && [ $i -lt 80 ]; do sleep 0.1; i=$((i + 1)); done
  [ ! -e "${installed%/*}" ] || fail "$1 was not removed"
}
uninstall "the signed install"

# Each manifest's Silent switch as the package manager passes it, the signed
# release's from a fresh state, the versioned one's over it: no box to answer
# (the run ends by itself), exit 0, the release's file installed, and the
# entry the one the manifest names, with the release's version.
entry_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
local_app_data="$(sh "$wine_run" "$bench" cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')"
silent_install() {  # what, release folder, version, manifest_check's output (switch, product code), settings
  what="$1"; release_dir="$2"; expected_version="$3"; expected="${5:-$settings}"
  name="$(sed -n 's/^AppBaseName=//p' "$expected")"
  switch="$(printf '%s\n' "$4" | sed -n 1p)"; product="$(printf '%s\n' "$4" | sed -n 2p)"
  [ -n "$switch" ] && [ -n "$product" ] || { fail "$what: no manifest to run"; return; }
  cp "$release_dir/$name.exe" "$drive_c/bench/release/$name.exe"
  # shellcheck disable=SC2086 # the switch is words, passed as such
  sh "$wine_run" "$bench" "$drive_c/bench/release/$name.exe" $switch >/dev/null 2>&1 & run=$!
  i=0; while kill -0 $run 2>/dev/null && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
  if kill -0 $run 2>/dev/null; then
    fail "$what: still running after 60 s, waiting for someone"
    sh "$wine_run" "$bench" "$boxctl" ok >/dev/null 2>&1
  fi
  wait $run; rc=$?
  [ $rc -eq 0 ] || fail "$what: exit code $rc"
  installed="$(find "$drive_c/users" -path "*/AppData/Local/$name/$name.exe" | head -1)"
  [ -n "$installed" ] && cmp -s "$installed" "$release_dir/$name.exe" ||
    fail "$what: the installed copy is not the release's file ('$installed')"
  sh "$wine_run" "$bench" reg query "$entry_key\\$product" >"$scratch/entry" 2>&1 ||
    { fail "$what: no entry '$product': $(cat "$scratch/entry")"; return; }
  /usr/bin/python3 "$checker" entry "$release_dir" "$scratch/entry" "$local_app_data" "$expected" ||
    fail "$what: the entry is not the manifest's"
  tr -d '\r' <"$scratch/entry" | grep -q -x "    DisplayVersion    REG_SZ    $expected_version" ||
    fail "$what: the entry's DisplayVersion is not $expected_version: $(cat "$scratch/entry")"
}
if sh "$wine_run" "$bench" reg query "$entry_key\\$base" >/dev/null 2>&1 ||
   [ -n "$(find "$drive_c/users" -path "*/AppData/Local/$base")" ]; then
  fail "the uninstall left the entry or the folder: no fresh state"
fi
silent_install "the signed release's silent install" "$scratch/signed" 1.0.0 "${signed_switch:-}"
silent_install "the versioned release's silent update" "$scratch/versioned" "$version" "${version_switch:-}"
uninstall "the silent install"
silent_install "the branded release's silent install" "$scratch/branded" 3.1 "${brand_switch:-}" "$scratch/brand.txt"
uninstall "the branded silent install" "$brand_base"
rm -rf "$drive_c/bench/release"

kill $authority 2>/dev/null
# The checker imports the release's own reader: nothing of it left in the tree.
[ ! -e "$source_dir/scripts/__pycache__" ] || fail "the manifest's checker left scripts/__pycache__ in the tree"
cd /
[ $failures -eq 0 ] && rm -rf "$scratch" && echo "the release command works as documented"
[ $failures -eq 0 ]
