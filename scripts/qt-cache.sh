# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by the script that builds a Qt of its own for another platform
# from the host Qt's source (scripts/windows-qt): where that Qt lives, when it
# can be reused, and how it is built so that it appears whole or not at all.
#
# The cache is the project's (scripts/project-cache, which $root/scripts
# holds, $root being the caller's checkout), outside every checkout, so that
# all of them share one build. A Qt lives in
# qt-VERSION-TARGET, VERSION being the host's qt6-base, whose tools (moc, rcc,
# uic) serve it. Its stamp file .complete holds the settings it was built
# with: a folder without it, or with other settings, is built anew. The Qts
# of each Debian release (its Qt series, such as 6.4 or 6.8) live side by
# side, since a root of another release (scripts/debian-root) shares the cache.

# shellcheck disable=SC2154 # root, the checkout of the script that sources this
qt_cache=$("$root/scripts/project-cache")
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
# shellcheck disable=SC2034 # for the scripts that source this
qt_host_cmake_dir=$(dirname "$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6/Qt6Config.cmake$')")")

# qt_cache_folder TARGET: the folder of the Qt for TARGET.
qt_cache_folder() {
    echo "$qt_cache/qt-$qt_version-$1"
}

# qt_cache_prefix TARGET: the folder that the Qt for TARGET is built for and
# that its libraries name, the same on every machine whatever the cache's own
# folder, so that a program linked with it is the same wherever it is built.
# Qt's CMake files find the Qt wherever it is.
qt_cache_prefix() {
    echo "/usr/lib/relations-exercise/qt-$qt_version-$1"
}

# qt_cache_ready FOLDER STAMP: whether FOLDER was completed with STAMP.
qt_cache_ready() {
    [ -f "$1/.complete" ] && [ "$(cat "$1/.complete")" = "$2" ]
}

# Ninja's "[done/all]" lines, shown as one line every 5 percent. mawk,
# Debian's awk, reads a pipe in blocks from its version of Debian 13 on,
# unless it is told that its input is interactive.
qt_cache_progress() {
    set --
    ! awk -W version 2>/dev/null | grep -q '^mawk' || set -- -W interactive
    awk "$@" -v start="$(date +%s)" '
        match($0, /^\[[0-9]+\/[0-9]+\]/) {
            split(substr($0, 2, RLENGTH - 2), count, "/")
            percent = int(100 * count[1] / count[2])
            if (percent >= shown + 5) {
                shown = percent - percent % 5
                printf "  %3d%% (%d of %d steps, %d min)\n", shown, count[1], count[2],
                    (systime() - start) / 60
                fflush()
            }
        }'
}

# qt_cache_begin TARGET STAMP: takes the lock that keeps two checkouts from
# building the Qt for TARGET at once. Returns 0 when that Qt is complete with
# STAMP (whoever held the lock may just have built it). Otherwise returns 1
# with $qt_stage, the staging copy that the build installs into and that
# qt_cache_finish makes the Qt, and $qt_work, a work folder beside it, both
# removed when the script ends.
qt_cache_begin() {
    qt_target=$1 qt_stamp=$2
    qt_folder=$(qt_cache_folder "$qt_target")
    mkdir -p "$qt_cache"
    exec 9>"$qt_cache/.qt-$qt_version-$qt_target.lock"
    flock 9
    ! qt_cache_ready "$qt_folder" "$qt_stamp" || return 0
    qt_work=$(mktemp -d "$qt_cache/.qt-$qt_target.XXXXXX")
    # shellcheck disable=SC2064 # the folder is known now
    trap "rm -rf '$qt_work'" EXIT INT TERM
    qt_stage="$qt_work/stage$(qt_cache_prefix "$qt_target")"
    mkdir -p "$qt_stage"
    return 1
}

# qt_cache_build LABEL DURATION SOURCE FLAGS CMAKE-ARGUMENT...: configures
# SOURCE with CMake, the compiler flags FLAGS and the arguments, builds it
# with $RELATIONS_JOBS jobs (by default nproc), showing its progress, and
# installs it into $qt_stage.
# Neither the cache's folders nor the time of the build reach the libraries:
# the compiler writes fixed names for the source and build folders, and the
# resource compiler the time of Debian's last change to the source.
qt_cache_build() {
    label=$1 duration=$2 source=$3 flags=$4
    shift 4
    log="$qt_work/build.log"
    qt_started=$(date +%s)
    echo "Building $label into $qt_folder from the source of qt6-base $qt_version" \
        "(the first time only; $duration)" >&2
    flags="$flags -ffile-prefix-map=$source=/usr/src/qt6-base -ffile-prefix-map=$qt_work/build=/usr/src/qt6-base/build"
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
    export SOURCE_DATE_EPOCH
    if ! cmake -S "$source" -B "$qt_work/build" -G Ninja \
        -DCMAKE_INSTALL_PREFIX="$(qt_cache_prefix "$qt_target")" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "qt-cache: configuring $label failed; the last lines of its log are above" >&2
        return 1
    fi
    { cmake --build "$qt_work/build" --parallel "${RELATIONS_JOBS:-$(nproc)}" >>"$log" 2>&1 ||
        echo failed >"$qt_work/failed"; } &
    builder=$!
    tail -n +1 -f --pid="$builder" "$log" | qt_cache_progress >&2
    wait "$builder"
    if [ -f "$qt_work/failed" ] ||
        ! DESTDIR="$qt_work/stage" cmake --install "$qt_work/build" >>"$log" 2>&1; then
        grep -B 2 -A 20 -m 3 'FAILED:\|error:' "$log" >&2 || tail -n 40 "$log" >&2
        echo "qt-cache: building $label failed; its first errors are above" >&2
        return 1
    fi
    echo "Built $label in $((($(date +%s) - qt_started) / 60)) minutes" >&2
}

# qt_cache_finish: stamps the staging copy and makes it the Qt for the
# target in one rename, after removing the Qts of other versions of the same
# series for it, which are of no more use. Prints its folder.
qt_cache_finish() {
    echo "$qt_stamp" >"$qt_stage/.complete"
    for old in "$qt_cache/qt-$(echo "$qt_version" | cut -d. -f1,2)".*-"$qt_target"; do
        [ ! -e "$old" ] || rm -rf "$old"
    done
    mv "$qt_stage" "$qt_folder"
    echo "$qt_folder"
}
