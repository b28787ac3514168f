#!/usr/bin/env bash
# Installs the Debian package that CPack wrote into a scratch root and runs the programs from
# there as a user would after `apt install ./nimbel_*.deb`: versions, an applicability test on
# the installed reference series, settings and tables in the per-user folder and nothing beside
# the programs. Also checks what the package declares and carries.
# Usage: install_test.sh PACKAGE_DIR VERSION SAMPLE_WORKBOOK
set -euo pipefail

package_dir=$1
version=$2
sample=$3
shopt -s nullglob
debs=("$package_dir"/nimbel_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one nimbel_${version}_*.deb in $package_dir, found ${#debs[@]}"; exit 1; }
deb=${debs[0]}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

# What the package declares: the libraries the programs link, the font and the platform plugins.
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for dependency in libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libquazip1-qt6-1 'libxlsxwriter[0-9]*' \
  libstdc++6 fonts-open-sans qt6-qpa-plugins; do
  check "depends on $dependency" grep -q "\b$dependency\b" <<<"$depends"
done
# Every dependency resolves against the system's packages, as apt would see it.
apt_resolves() { apt-get install --simulate --no-install-recommends -qq "$(realpath "$deb")" >/dev/null; }
check "apt resolves the dependencies" apt_resolves

# Installed into a scratch root by dpkg itself, as on a real system (no maintainer scripts run).
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-bad-path --log=/dev/null \
  --install "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg installs the package"; }

usr=$root/usr
for file in bin/nimbel bin/nimbel-cli libexec/nimbel/nimbel-xlsx-writer share/applications/nimbel.desktop \
  share/icons/hicolor/scalable/apps/nimbel.svg share/man/man1/nimbel.1.gz share/man/man1/nimbel-cli.1.gz \
  share/nimbel/Source/README.md share/nimbel/Source/125.csv share/nimbel/Source/590.csv; do
  check "installs /usr/$file" test -s "$usr/$file"
done
series=("$usr"/share/nimbel/Source/*.csv)
check "installs the 45 reference series" test ${#series[@]} -eq 45
check "desktop entry is valid" desktop-file-validate "$usr/share/applications/nimbel.desktop"
for page in nimbel nimbel-cli; do
  warnings=$(zcat "$usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  check "manual page $page renders without warnings" test -z "$warnings"
done

# The programs from the scratch root, with a home of their own.
home=$scratch/home
mkdir -p "$home"
run() { env -u XDG_CONFIG_HOME HOME="$home" XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=offscreen "$@"; }
check "nimbel-cli --version" test "$(run "$usr/bin/nimbel-cli" --version)" = "nimbel-cli $version"
check "nimbel --version" test "$(run "$usr/bin/nimbel" --version)" = "nimbel $version"

# The desktop program opens its pages from there (offscreen: each page saved as a picture).
if run "$usr/bin/nimbel" --screenshots "$scratch/pages" >"$scratch/pages.log" 2>&1; then
  check "desktop program shows its home page" test -s "$scratch/pages/home_en.png"
else
  cat "$scratch/pages.log"
  fail "desktop program opens its pages"
fi

printf '[Parameters]\nNbdiv=3\nPrecision=0\nWetland_type=0\n' >"$scratch/params.ini"
if run "$usr/bin/nimbel-cli" --lang en --params "$scratch/params.ini" study --mode AT --json \
  >"$scratch/study.json" 2>"$scratch/study.err"; then
  echo "ok: applicability test from the installed program"
  check "study summary has its verdict" grep -q '"Verdict"' "$scratch/study.json"
else
  cat "$scratch/study.err"
  fail "applicability test from the installed program"
fi
# An own-dataset study of the sample whose results go to a workbook: the installed program finds
# its workbook writer in libexec.
if run "$usr/bin/nimbel-cli" --lang en --params "$scratch/params.ini" import "$sample" --yes >/dev/null 2>&1 \
  && run "$usr/bin/nimbel-cli" --lang en --params "$scratch/params.ini" study --yes --xlsx "$scratch/results.xlsx" \
    >/dev/null 2>"$scratch/od.err"; then
  check "results workbook written" test -s "$scratch/results.xlsx"
else
  cat "$scratch/od.err"
  fail "own-dataset study with its workbook from the installed program"
fi

user=$home/.local/share/nimbel
check "settings in the per-user folder" grep -q 'Nbdiv' "$user/nimbel.ini"
check "export folder in the per-user folder" test -d "$user/Export"
check "tables in the per-user data folder" test -s "$user/DBNIMBEL/MESURE.DBF"
beside=$(find "$usr/bin" -mindepth 1 ! -name nimbel ! -name nimbel-cli)
check "nothing written beside the programs" test -z "$beside"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package install test: every check passed"
