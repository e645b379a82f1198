#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what drux needs, and only what the machine lacks (Debian
# packages, Recommends or not). Runs apt-get itself as root, else through
# sudo; without either it says in one line what to install.
#   sh .ci/deps.sh             what building and playing need
#   sh .ci/deps.sh --test      and what the tests (ctest) need
#   sh .ci/deps.sh --package   and what building the Debian package needs
#   sh .ci/deps.sh --ci        and what CI adds: clang and its fuzzing
#                              runtime, the checks of the desktop entries
#                              and the AppStream data
#   sh .ci/deps.sh --bench     and GNU Typist, which bench/run.sh measures beside
set -eu

test=false
package=false
ci=false
bench=false
for arg in "$@"; do
  case $arg in
    --test) test=true ;;
    --package) package=true ;;
    --ci) ci=true ;;
    --bench) bench=true ;;
    *) echo "usage: $0 [--test] [--package] [--ci] [--bench]" >&2; exit 2 ;;
  esac
done

need=""
has() { command -v "$1" >/dev/null 2>&1; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
has cmake || need="$need cmake"
has g++ || need="$need g++"
# CMake's default generator; cmake only recommends it.
has make || need="$need make"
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
  # The class report is checked in a real browser, headless.
  has chromium || need="$need chromium"
fi
if $package; then
  # dpkg-buildpackage refuses to build without it.
  installed build-essential || need="$need build-essential"
  has dpkg-buildpackage || need="$need dpkg-dev"
  has dh || need="$need debhelper"
  has lintian || need="$need lintian"
  [ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
fi
if $ci; then
  has clang++ || need="$need clang"
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need="$need libclang-rt-dev"
  has appstreamcli || need="$need appstream"
  has desktop-file-validate || need="$need desktop-file-utils"
fi
$bench && { has gtypist || need="$need gtypist"; }

[ -n "$need" ] || exit 0
# One name once, in the order first asked for.
need=$(printf '%s\n' $need | awk '!seen[$0]++' | paste -sd ' ')
as_root=""
if [ "$(id -u)" -ne 0 ]; then
  if ! has sudo; then
    echo "$0: missing $need; without sudo, as root: apt-get update && apt-get install --no-install-recommends $need" >&2
    exit 1
  fi
  as_root=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -qq
# shellcheck disable=SC2086
$as_root apt-get install -y -qq --no-install-recommends $need
