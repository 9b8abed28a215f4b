#!/bin/sh
# The release command, end to end, in a commit of the current tree made in a
# scratch repository, with a throwaway certificate authority, code-signing
# certificate and keys made here by openssl (nothing secret is committed):
# each bad input refused with its message and no dist/; the unsigned release
# is the test build's program; a signed release verifies, gives the unsigned
# image back byte for byte, is the same bytes when signed again, keeps the
# image's properties, and installs on the bench as itself.
# Usage: release_test.sh <source-dir> <scratch-dir> <program.exe> <bench-dir> <wine-run> <boxctl.exe>
set -u
source_dir="$1"; scratch="$2"; program="$3"; bench="$4"; wine_run="$5"; boxctl="$6"
failures=0
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }
rm -rf "$scratch"; mkdir -p "$scratch/keys"
keys="$scratch/keys"; repo="$scratch/repo"

# The tree as it stands, committed once.
mkdir -p "$repo"
(cd "$source_dir" && git ls-files -co --exclude-standard | tar -cf - -T -) | tar -xf - -C "$repo"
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
export RELEASE_KEY_PASSPHRASE="throwaway passphrase"
openssl pkey -in signer.key -aes256 -passout env:RELEASE_KEY_PASSPHRASE -out signer.encrypted.key
openssl x509 -in signer.pem -outform DER -out signer.der
openssl pkey -in signer.key -outform DER -out signer.key.der
echo "not a key" >garbage.key
cd "$repo"

release() { sh scripts/release.sh "$@" >"$scratch/out" 2>&1; }

# Bad input: its message, a failing exit code, and no dist/ at all.
refuses() {  # what, expected piece of the message, options...
  what="$1"; expected="$2"; shift 2
  if release "$@"; then fail "$what: the release went through"; fi
  grep -q -- "$expected" "$scratch/out" || fail "$what: no '$expected' in: $(cat "$scratch/out")"
  [ ! -e dist ] && [ ! -e dist.partial ] || fail "$what: a dist/ was left"
}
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

# Unsigned: the test build's program itself.
release || fail "unsigned release: $(cat "$scratch/out")"
[ "$(ls dist)" = "$(printf 'SHA256SUMS\nVelmarinthQuorv.exe')" ] || fail "unsigned dist/ holds: $(ls dist)"
cmp -s dist/VelmarinthQuorv.exe "$program" || fail "the release image is not the test build's program"
(cd dist && sha256sum -c --quiet SHA256SUMS) || fail "unsigned SHA256SUMS does not check"

# Signed with the encrypted PEM key and the chain.
release --cert "$keys/signer.chain.pem" --key "$keys/signer.encrypted.key" ||
  fail "signed release: $(cat "$scratch/out")"
expected_files="$(printf 'SHA256SUMS\nVelmarinthQuorv.exe\nVelmarinthQuorv.signature.pem\nVelmarinthQuorv.unsigned.exe')"
[ "$(ls dist)" = "$expected_files" ] || fail "signed dist/ holds: $(ls dist)"
(cd dist && sha256sum -c --quiet SHA256SUMS) || fail "signed SHA256SUMS does not check"
osslsigncode verify -CAfile "$keys/ca.pem" -in dist/VelmarinthQuorv.exe >"$scratch/verify" 2>&1 ||
  fail "the signature does not verify: $(cat "$scratch/verify")"
grep -q "Signature verification: ok" "$scratch/verify" || fail "no verified signature: $(cat "$scratch/verify")"
osslsigncode remove-signature -in dist/VelmarinthQuorv.exe -out "$scratch/stripped.exe" >/dev/null 2>&1
cmp -s "$scratch/stripped.exe" "$program" || fail "without its signature the file is not the unsigned image"
cmp -s dist/VelmarinthQuorv.unsigned.exe "$program" || fail "VelmarinthQuorv.unsigned.exe is not the image"
grep -q "BEGIN PKCS7" dist/VelmarinthQuorv.signature.pem || fail "the detached signature is not PEM"
/usr/bin/python3 "$source_dir/tests/host/image_test.py" --signed dist/VelmarinthQuorv.exe ||
  fail "the signed image's properties changed"
cp dist/VelmarinthQuorv.exe "$scratch/signed.exe"
echo "signed: $(stat -c %s dist/VelmarinthQuorv.exe) bytes, unsigned $(stat -c %s "$program");" \
     "$(osslsigncode --version 2>&1 | head -1)"

# The same commit signed again with the same key: the same bytes.
release --cert "$keys/signer.chain.pem" --key "$keys/signer.encrypted.key" || fail "second signing"
cmp -s dist/VelmarinthQuorv.exe "$scratch/signed.exe" || fail "signing the same commit twice gave other bytes"

# DER certificate and key are read too.
release --cert "$keys/signer.der" --key "$keys/signer.key.der" || fail "DER signing: $(cat "$scratch/out")"
osslsigncode verify -CAfile "$keys/ca.pem" -in dist/VelmarinthQuorv.exe >/dev/null 2>&1 ||
  fail "the DER-signed file does not verify"

# The signed download installs, and the installed copy is the signed file.
drive_c="$bench/prefix/drive_c"
mkdir -p "$drive_c/bench/release"
cp "$scratch/signed.exe" "$drive_c/bench/release/VelmarinthQuorv.exe"
sh "$wine_run" "$bench" "$drive_c/bench/release/VelmarinthQuorv.exe" >/dev/null 2>&1 & install=$!
sh "$wine_run" "$bench" "$boxctl" ok >/dev/null 2>&1 || fail "the install showed no message"
wait $install || fail "the signed download's install ended with $?"
installed="$(find "$drive_c/users" -path '*/AppData/Local/VelmarinthQuorv/VelmarinthQuorv.exe' | head -1)"
[ -n "$installed" ] && cmp -s "$installed" "$scratch/signed.exe" ||
  fail "the installed copy is not the signed download ('$installed')"
if [ -n "$installed" ]; then
  sh "$wine_run" "$bench" "$installed" /uninstall >/dev/null 2>&1 & uninstall=$!
  sh "$wine_run" "$bench" "$boxctl" ok >/dev/null 2>&1
  wait $uninstall
  i=0; while [ -e "$installed" ] && [ $i -lt 80 ]; do sleep 0.1; i=$((i + 1)); done
  [ ! -e "$installed" ] || fail "the signed install was not removed"
fi
rm -rf "$drive_c/bench/release"

cd /
[ $failures -eq 0 ] && rm -rf "$scratch" && echo "the release command works as documented"
[ $failures -eq 0 ]
