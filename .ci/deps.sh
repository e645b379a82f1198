#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what drux needs, and only what the machine lacks (Debian
# packages). Runs apt-get through sudo when not root.
#   sh .ci/deps.sh             what building and playing need
#   sh .ci/deps.sh --test      and what the tests need
#   sh .ci/deps.sh --package   and what building the Debian package needs
#   sh .ci/deps.sh --bench     and GNU Typist, which bench/run.sh measures beside
set -eu

test=false
package=false
bench=false
for arg in "$@"; do
  case $arg in
    --test) test=true ;;
    --package) package=true ;;
    --bench) bench=true ;;
    *) echo "usage: $0 [--test] [--package] [--bench]" >&2; exit 2 ;;
  esac
done

need=""
has() { command -v "$1" >/dev/null 2>&1; }
has cmake || need="$need cmake"
has g++ || need="$need g++"
[ -f /usr/include/ncursesw/curses.h ] || need="$need libncurses-dev"

if $test; then
  has python3 || need="$need python3"
  has tmux || need="$need tmux"
  has hunspell || need="$need hunspell"
  [ -f /usr/share/hunspell/sl_SI.dic ] || need="$need hunspell-sl"
  # The second course has English exercises.
  [ -f /usr/share/hunspell/en_US.dic ] || need="$need hunspell-en-us"
  [ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
  [ -f /usr/include/benchmark/benchmark.h ] || need="$need libbenchmark-dev"
  has clang++ || need="$need clang"
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need="$need libclang-rt-dev"
fi
if $package; then
  has dpkg-buildpackage || need="$need dpkg-dev"
  has dh || need="$need debhelper"
  has lintian || need="$need lintian"
  [ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
fi
$bench && { has gtypist || need="$need gtypist"; }

[ -n "$need" ] || exit 0
as_root=""
[ "$(id -u)" -eq 0 ] || as_root=sudo
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -qq
# shellcheck disable=SC2086
$as_root apt-get install -y -qq $need
