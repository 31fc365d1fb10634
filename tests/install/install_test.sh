#!/usr/bin/env bash
# Installation tests: each case installs the build into a fresh temporary
# prefix (cmake --install) and checks the installed tree from outside, as a
# user would meet it.
#
# Usage: install_test.sh BUILD_DIR SOURCE_DIR CASE
#   files       the installed files, validated by desktop-file-validate,
#               appstreamcli and man; every picture at both sizes; the
#               copyright file; no path to the build's data in the binaries
#   lecture     bin/xolpa-lecture run from an empty folder prints what the
#               build's prints, writes nothing there nor under the prefix,
#               and still does once the prefix is moved; runs side by side;
#               its help names the installed data folder
#   workfolder  the private work folder: a link, a file or another owner's
#               folder in its place is refused; a wider mode is narrowed
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
case_name=$3

tmp=$(mktemp -d "${TMPDIR:-/tmp}/xolpa-install-XXXXXX")
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
prefix=$tmp/P
failures=0

fail() {
    echo "ÉCHEC : $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 \
    || { cat "$tmp/install.log" >&2; echo "ÉCHEC : cmake --install" >&2; exit 1; }

# An empty folder to run from, and a private runtime folder.
mkdir "$tmp/cwd"
mkdir -m 0700 "$tmp/run"

# Runs the installed tool (or the one given by LECTURE) in the empty folder
# with the test's runtime folder; stdout to $tmp/out, stderr to $tmp/err.
lecture() {
    local status=0
    (cd "$tmp/cwd" && XDG_RUNTIME_DIR=$tmp/run "${LECTURE:-$prefix/bin/xolpa-lecture}" "$@") \
        >"$tmp/out" 2>"$tmp/err" || status=$?
    return $status
}

expect_empty() { # FOLDER WHAT
    if [ -n "$(ls -A "$1")" ]; then
        fail "$2 n'est pas vide : $(ls -A "$1" | tr '\n' ' ')"
    fi
}

# The work folder holds links to the installed data, and nothing else: no
# report file left behind, no link half made.
expect_links_only() { # FOLDER WHAT
    local other
    other=$(find "$1" -mindepth 1 ! -type l -printf '%f ')
    [ -z "$other" ] || fail "$2 contient autre chose que des liens : $other"
    [ -L "$1/tabas.dat" ] && [ -L "$1/Xolpa.dir" ] || fail "$2 : les liens vers les données manquent"
    [ -z "$(find "$1" -mindepth 1 -name '.*')" ] || fail "$2 : un lien à demi fait reste"
}

# ---------------------------------------------------------------------------
case_files() {
    local id=fr.xolpa.Xolpa share=$prefix/share
    local -a expected=(
        bin/xolpa bin/xolpa-lecture
        share/xolpa/tabas.dat share/xolpa/Xolpa.dir
        share/xolpa/banniere.jpg share/xolpa/fond.jpg share/xolpa/defaut.jpg
        share/applications/$id.desktop share/metainfo/$id.metainfo.xml
        share/icons/hicolor/scalable/apps/$id.svg
        share/man/fr/man1/xolpa.1.gz share/man/fr/man1/xolpa-lecture.1.gz
        share/man/man1/xolpa.1.gz share/man/man1/xolpa-lecture.1.gz
        share/doc/xolpa/copyright
        share/xolpa/banniere@2x.jpg share/xolpa/fond@2x.jpg share/xolpa/defaut@2x.jpg
    )
    for n in $(seq -w 1 20); do expected+=("share/xolpa/i$n.jpg" "share/xolpa/i$n@2x.jpg"); done
    for f in "${expected[@]}"; do
        [ -f "$prefix/$f" ] || fail "$f n'est pas installé"
    done
    for b in xolpa xolpa-lecture; do
        [ -x "$prefix/bin/$b" ] || fail "bin/$b n'est pas exécutable"
    done

    for size in 16 22 24 32 48 64 128 256; do
        local png=$share/icons/hicolor/${size}x$size/apps/$id.png
        file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" \
            || fail "icône ${size}x$size : $(file -b "$png")"
    done

    desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
    appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

    # The desktop entry, the icon and the metadata name one another.
    grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "Icon= ne nomme pas $id"
    grep -qx "Exec=xolpa" "$share/applications/$id.desktop" || fail "Exec= ne lance pas xolpa"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" \
        || fail "la métadonnée ne lance pas $id.desktop"
    grep -q "^License: GPL-3+$" "$share/doc/xolpa/copyright" || fail "copyright : pas de paragraphe GPL-3+"

    # Man pages: formatted without a warning, found by man in the tree.
    for page in "$share"/man/*/*.gz "$share"/man/fr/man1/*.gz; do
        local warnings
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page : $warnings"
    done
    LC_ALL=C.UTF-8 MANWIDTH=80 man -M "$share/man" xolpa-lecture 2>/dev/null | grep -q "xolpa-lecture - lire un horoscope" \
        || fail "man -M $share/man xolpa-lecture ne trouve pas la page"

    # No path to the build's data folder or to the data sources compiled in:
    # a moved tree must not lean on them while the build is still there.
    local data_paths="\\Q$build/xolpa\\E(/|\\x00)|\\Q$source/data\\E(/|\\x00)"
    for b in xolpa xolpa-lecture; do
        if grep -qaP "$data_paths" "$prefix/bin/$b"; then
            fail "bin/$b contient un chemin des données de la construction : $(grep -aoP "($data_paths)[^\\x00]*" "$prefix/bin/$b" | head -3 | tr -d '\0')"
        fi
    done
}

# ---------------------------------------------------------------------------
# The dates read in every comparison: ordinary, the 31st of a short month, the
# first and last years.
dates=("5 3 1975" "31 2 2000" "1 1 1890" "29 2 1996" "31 12 9999" "14 7 1789")

# The build's answers, by the build's tool in a folder with the staged data.
make_references() {
    mkdir "$tmp/ref" "$tmp/refdata"
    ln -s "$build/xolpa/tabas.dat" "$build/xolpa/Xolpa.dir" "$tmp/refdata/"
    local i=0
    for d in "${dates[@]}"; do
        # shellcheck disable=SC2086
        (cd "$tmp/refdata" && "$build/tools/xolpa-lecture" $d) >"$tmp/ref/$i" 2>"$tmp/ref/$i.err" \
            || echo "status $?" >>"$tmp/ref/$i.err"
        # shellcheck disable=SC2086
        (cd "$tmp/refdata" && "$build/tools/xolpa-lecture" --image $d) >"$tmp/ref/$i.image" 2>/dev/null || true
        i=$((i + 1))
    done
    [ -s "$tmp/ref/0" ] || { echo "ÉCHEC : pas de rapport de référence : $(cat "$tmp/ref/0.err")" >&2; exit 1; }
}

# Every date through the tool at $LECTURE (default: the installed one),
# compared with the build's report and picture name.
compare_all() { # WHERE
    local i=0
    for d in "${dates[@]}"; do
        # shellcheck disable=SC2086
        lecture $d || echo "status $?" >>"$tmp/err"
        cmp -s "$tmp/out" "$tmp/ref/$i" || fail "$1 : rapport du $d différent ($(head -c 300 "$tmp/err"))"
        cmp -s "$tmp/err" "$tmp/ref/$i.err" || fail "$1 : erreurs du $d différentes : $(head -c 300 "$tmp/err")"
        # shellcheck disable=SC2086
        lecture --image $d || true
        cmp -s "$tmp/out" "$tmp/ref/$i.image" || fail "$1 : image du $d différente"
        i=$((i + 1))
    done
    expect_empty "$tmp/cwd" "$1 : le dossier courant"
    expect_links_only "$tmp/run/xolpa" "$1 : le dossier de travail"
}

case_lecture() {
    make_references
    touch "$tmp/marker"
    sleep 1 # mtime granularity: anything written under the prefix after this shows

    compare_all "installé"
    lecture --help || fail "--help : code $?"
    grep -qF "ses données dans $prefix/share/xolpa," "$tmp/out" || fail "--help ne nomme pas les données installées : $(cat "$tmp/out")"
    [ "$(stat -c %a "$tmp/run/xolpa")" = 700 ] || fail "dossier de travail en mode $(stat -c %a "$tmp/run/xolpa")"
    [ -z "$(find "$prefix" -newer "$tmp/marker")" ] || fail "écrit sous le préfixe : $(find "$prefix" -newer "$tmp/marker")"

    # The whole tree moved, then reached through a link to the tool.
    mv "$prefix" "$tmp/Q"
    LECTURE=$tmp/Q/bin/xolpa-lecture compare_all "déplacé"
    ln -s "$tmp/Q/bin/xolpa-lecture" "$tmp/lien"
    LECTURE=$tmp/lien compare_all "par un lien"
    mv "$tmp/Q" "$prefix"

    # Without XDG_RUNTIME_DIR: a private folder under ~/.local/state.
    (cd "$tmp/cwd" && env -u XDG_RUNTIME_DIR -u XDG_STATE_HOME HOME="$tmp/home" "$prefix/bin/xolpa-lecture" 5 3 1975) >"$tmp/out" \
        || fail "sans XDG_RUNTIME_DIR : code $?"
    cmp -s "$tmp/out" "$tmp/ref/0" || fail "sans XDG_RUNTIME_DIR : rapport différent"
    [ "$(stat -c %a "$tmp/home/.local/state/xolpa" 2>/dev/null)" = 700 ] || fail "~/.local/state/xolpa absent ou pas en 0700"
    expect_links_only "$tmp/home/.local/state/xolpa" "~/.local/state/xolpa"
    expect_empty "$tmp/cwd" "le dossier courant"

    # Runs side by side each get their own report.
    local pids=() n
    for n in $(seq 0 23); do
        local i=$((n % ${#dates[@]}))
        # shellcheck disable=SC2086
        (cd "$tmp/cwd" && XDG_RUNTIME_DIR=$tmp/run "$prefix/bin/xolpa-lecture" ${dates[$i]}) >"$tmp/par$n" 2>"$tmp/par$n.err" &
        pids+=($!)
    done
    for n in "${!pids[@]}"; do
        wait "${pids[$n]}" || true
        cmp -s "$tmp/par$n" "$tmp/ref/$((n % ${#dates[@]}))" || fail "lecture parallèle $n : $(head -c 200 "$tmp/par$n.err")"
    done
    expect_links_only "$tmp/run/xolpa" "après les lectures parallèles, le dossier de travail"
}

# ---------------------------------------------------------------------------
# Each row: what stands in place of the work folder, then the words of the
# refusal. The tool must stop with status 1, say so in French, print no
# report, and leave the thing as it was.
refused() { # WHAT WORDS
    local status=0
    lecture 5 3 1975 || status=$?
    [ "$status" = 1 ] || fail "$1 : code $status au lieu de 1"
    [ ! -s "$tmp/out" ] || fail "$1 : un rapport est écrit"
    grep -qF "xolpa-lecture : Le dossier de travail « $tmp/run/xolpa » $2 : XOLPA refuse d'y travailler." "$tmp/err" \
        || fail "$1 : message « $(cat "$tmp/err") »"
    expect_empty "$tmp/cwd" "$1 : le dossier courant"
}

case_workfolder() {
    mkdir "$tmp/ailleurs"
    ln -s "$tmp/ailleurs" "$tmp/run/xolpa"
    refused "un lien vers un dossier" "est un lien symbolique"
    [ -L "$tmp/run/xolpa" ] || fail "le lien a été remplacé"
    expect_empty "$tmp/ailleurs" "la cible du lien"
    rm "$tmp/run/xolpa"

    ln -s "$tmp/absent" "$tmp/run/xolpa"
    refused "un lien cassé" "est un lien symbolique"
    [ ! -e "$tmp/absent" ] || fail "la cible du lien cassé a été créée"
    rm "$tmp/run/xolpa"

    echo garde >"$tmp/run/xolpa"
    refused "un fichier" "n'est pas un dossier"
    [ "$(cat "$tmp/run/xolpa")" = garde ] || fail "le fichier a changé"
    rm "$tmp/run/xolpa"

    if [ "$(id -u)" = 0 ]; then
        mkdir -m 0700 "$tmp/run/xolpa"
        chown 65534:65534 "$tmp/run/xolpa"
        refused "le dossier d'un autre" "appartient à un autre utilisateur"
        [ "$(stat -c %u "$tmp/run/xolpa")" = 65534 ] || fail "le propriétaire a changé"
        expect_empty "$tmp/run/xolpa" "le dossier d'un autre"
        rmdir "$tmp/run/xolpa"

        # Another user's runtime folder, kept in the environment by su: left
        # alone for ~/.local/state.
        chown 65534:65534 "$tmp/run"
        (cd "$tmp/cwd" && env -u XDG_STATE_HOME XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home" "$prefix/bin/xolpa-lecture" 5 3 1975) \
            >"$tmp/out" || fail "XDG_RUNTIME_DIR d'un autre : code $?"
        [ -s "$tmp/out" ] || fail "XDG_RUNTIME_DIR d'un autre : pas de rapport"
        [ ! -e "$tmp/run/xolpa" ] || fail "XDG_RUNTIME_DIR d'un autre : xolpa y est créé"
        [ -d "$tmp/home/.local/state/xolpa" ] || fail "XDG_RUNTIME_DIR d'un autre : pas de repli sur ~/.local/state"
        chown 0:0 "$tmp/run"
    else
        echo "(pas root : le dossier d'un autre utilisateur n'est pas essayé)"
    fi

    # Our own folder, open to others: narrowed to 0700, then used.
    for mode in 0777 0755 0500; do
        mkdir -m "$mode" "$tmp/run/xolpa"
        lecture 5 3 1975 || fail "dossier en $mode : code $? ($(cat "$tmp/err"))"
        [ -s "$tmp/out" ] || fail "dossier en $mode : pas de rapport"
        [ "$(stat -c %a "$tmp/run/xolpa")" = 700 ] || fail "dossier en $mode : laissé en $(stat -c %a "$tmp/run/xolpa")"
        expect_links_only "$tmp/run/xolpa" "dossier en $mode"
        rm -r "$tmp/run/xolpa"
    done
}

case "$case_name" in
files) case_files ;;
lecture) case_lecture ;;
workfolder) case_workfolder ;;
*)
    echo "cas inconnu : $case_name" >&2
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures échec(s)" >&2
    exit 1
fi
echo "ok"
