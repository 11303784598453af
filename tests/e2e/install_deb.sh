#!/bin/bash
# The Debian package: named by the program's version, the installed tree for /usr with
# compressed man pages and the package's documents, owned by root, its libraries found by
# dpkg-shlibdeps, and checksums that hold.
set -u
source "$(dirname "$0")/lib.bash"
BUILD=$MIVORA_BUILD_DIR
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

sh "$MIVORA_SOURCE_DIR/scripts/make-deb" "$BUILD" "$WORK" >"$WORK/make-deb.txt" 2>&1
check "make-deb runs" test $? = 0
version=$("$BUILD/mivora" --version | sed -n 's/^mivora //p')
DEB=$WORK/mivora_${version}-1_$(dpkg --print-architecture).deb
check "the package is named by the version" test -f "$DEB"
field() {
    dpkg-deb --field "$DEB" "$1"
}
check "Package" test "$(field Package)" = mivora
check "Version" test "$(field Version)" = "$version-1"
for lib in libc6 libsdl2-2.0-0 libxmp4 libopenmpt0 libpng16-16 libcdio19; do
    check "Depends names $lib" bash -c "dpkg-deb --field '$DEB' Depends | tr ',' '\n' | grep -q '^ *$lib '"
done

# The contents: what the install rules put under /usr, man pages compressed, and the documents.
DESTDIR=$WORK/tree cmake --install "$BUILD" --prefix /usr >/dev/null
want=$( (cd "$WORK/tree" && find . ! -type d | sed 's|/man1/\(.*\)\.1$|/man1/\1.1.gz|'
    echo ./usr/share/doc/mivora/copyright
    echo ./usr/share/doc/mivora/changelog.Debian.gz) | sort)
check "the files are the installed tree's" \
    test "$(dpkg-deb --fsys-tarfile "$DEB" | tar -t | grep -v '/$' | sort)" = "$want"
check "every file is root's" test -z "$(dpkg-deb --fsys-tarfile "$DEB" | tar -tv | grep -v ' root/root ')"

mkdir "$WORK/x"
dpkg-deb --raw-extract "$DEB" "$WORK/x"
check "the checksums hold" bash -c "cd '$WORK/x' && md5sum --quiet -c DEBIAN/md5sums"
check "the sample issue is the build's" cmp -s "$BUILD/issue/mivora.rs" "$WORK/x/usr/share/mivora/mivora.rs"
check "the copyright file carries the font licence" \
    grep -q "SIL OPEN FONT LICENSE Version 1.1" "$WORK/x/usr/share/doc/mivora/copyright"

finish
