#!/usr/bin/env bash
# The version of a build (cmake/Version.cmake) from git histories, a tarball and a
# tree without git: each newer build must be a higher version in dpkg's order, so that
# apt-get upgrades to it, and a tree that is no clone has the project's version.
#
#   tests/package/version-test.sh cmake/Version.cmake
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 VERSION.CMAKE" >&2; exit 2; }
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "version test: $*" >&2
  exit 1
}
version() { # SOURCE-DIR [cmake -D arguments]
  local dir=$1
  shift
  cmake -DPROJECT_VERSION=0.2.0 -DPROJECT_SOURCE_DIR="$dir" "$@" -P "$script" |
    sed -n 's/^-- Brimsel version //p'
}
newer() { # OLD NEW
  dpkg --compare-versions "$2" gt "$1" || fail "$2 is not newer than $1"
}
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.org GIT_COMMITTER_NAME=t \
  GIT_COMMITTER_EMAIL=t@example.org GIT_CONFIG_NOSYSTEM=1 HOME=$work
repo=$work/repo
git init -q "$repo"
commit() { git -C "$repo" commit -q --allow-empty -m "$1"; }
hash() { git -C "$repo" rev-parse --short=7 HEAD; }

commit one
v1=$(version "$repo")
[ "$v1" = "0.2.0~git1.g$(hash)" ] || fail "the first commit is $v1"
newer 0.1 "$v1"
commit two
v2=$(version "$repo")
[ "$v2" = "0.2.0~git2.g$(hash)" ] || fail "the second commit is $v2"
newer "$v1" "$v2"
# A tag of another version is not this one's.
git -C "$repo" tag v0.1
[ "$(version "$repo")" = "$v2" ] || fail "the tag v0.1 changed the version of 0.2.0"
git -C "$repo" tag v0.2.0
v3=$(version "$repo")
[ "$v3" = 0.2.0 ] || fail "the commit tagged v0.2.0 is $v3"
newer "$v2" "$v3"
commit three
v4=$(version "$repo")
[ "$v4" = "0.2.0+1.g$(hash)" ] || fail "a commit after the tag is $v4"
newer "$v3" "$v4"
commit four
newer "$v4" "$(version "$repo")"
# A tarball: the files without .git, once on its own and once unpacked inside another
# clone, whose history is not its own.
mkdir "$work/tarball" "$repo/unpacked"
[ "$(version "$work/tarball")" = 0.2.0 ] || fail "a tree without git is $(version "$work/tarball")"
[ "$(version "$repo/unpacked")" = 0.2.0 ] || fail "a tarball inside a clone is $(version "$repo/unpacked")"
# No git at all, and a version given.
[ "$(version "$repo" -DGIT_EXECUTABLE=/nonexistent/git)" = 0.2.0 ] || fail "without git the version is not 0.2.0"
[ "$(version "$repo" -DBRIMSEL_VERSION=0.2.0-1)" = 0.2.0-1 ] || fail "-DBRIMSEL_VERSION is not taken"
echo "versions: $v1 < $v2 < $v3 < $v4, 0.2.0 without git"
