#!/usr/bin/env bash
# Repeats the check a new user makes: a fresh Debian 12 root (debootstrap,
# minbase), a clone of the repository, and the README's test command run
# there with an empty environment. Prints the test run's closing line and
# exits with its status. Needs root (debootstrap, chroot, mounts).
#
# Usage: tools/fresh_root_check.sh [--clean] [--cache DIR] [--shared DIR] [REPO [COMMIT]]
#   REPO    the repository to clone (default: the one holding this script)
#   COMMIT  what to check out (default: main)
#   --clean   build the base root and the package cache anew
#   --cache   where the base root, the package cache and the run live
#             (default: /var/tmp/wendle-fresh-root)
#   --shared  the folder mounted read-only as ../shared beside the clone
#             (default: REPO/../shared, when it exists)
#
# The debootstrapped base root and the downloaded packages are kept between
# runs; every run starts from a copy of the base, so ./wendle test installs
# its packages and builds everything from nothing each time.
set -euo pipefail

say() { printf 'fresh-root: %s\n' "$*" >&2; }
die() { say "$*"; exit 2; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=/var/tmp/wendle-fresh-root
clean=0
shared=
repo=
commit=main
while [ $# -gt 0 ]; do
  case "$1" in
    --clean) clean=1 ;;
    --cache) cache=${2:?--cache needs a folder}; shift ;;
    --shared) shared=${2:?--shared needs a folder}; shift ;;
    -h|--help) sed -n '2,18s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    -*) die "unknown option $1" ;;
    *) if [ -z "$repo" ]; then repo=$1; else commit=$1; fi ;;
  esac
  shift
done
[ "$(id -u)" -eq 0 ] || die "run as root (debootstrap, chroot and mounts need it)"
repo=$(cd "${repo:-$here}" && pwd)
sha=$(git -C "$repo" rev-parse --verify "$commit^{commit}") || die "no commit $commit in $repo"
if [ -z "$shared" ] && [ -d "$repo/../shared" ]; then shared=$repo/../shared; fi
[ -z "$shared" ] || shared=$(realpath "$shared")

cache=$(realpath -m "$cache")
base=$cache/base
run=$cache/run
archives=$cache/apt-archives
log=$cache/test.log
suite=bookworm

# --- mounts and clean-up ---------------------------------------------------------

# Every mount at or below a folder, deepest first.
mounts_below() {
  awk -v top="$1" '$2 == top || index($2, top "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

# Processes whose root is the run root: left over only when the run was cut
# short (a persistent wineserver, Xvfb). All of them were started by this script.
processes_in_root() {
  local link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}; pid=${pid%/root}
    [ "$(readlink "$link" 2>/dev/null)" = "$run" ] && printf '%s\n' "$pid"
  done
  return 0
}

# Again until none is left: a parent not yet reached may start new ones.
stop_processes_in_root() {
  local pids pass
  for pass in $(seq 50); do
    pids=$(processes_in_root)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    sleep 0.2
  done
  say "processes still running in $run"
}

unmount_all() {
  local m
  [ -d "$run" ] || return 0
  stop_processes_in_root
  for m in $(mounts_below "$run"); do
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || say "could not unmount $m"
  done
}

# Removes a root only once nothing is mounted inside it, and never crosses
# into another file system.
remove_root() {
  local dir=$1
  [ -e "$dir" ] || return 0
  [ -z "$(mounts_below "$dir")" ] || die "still mounted below $dir; not removing it"
  rm -rf --one-file-system "$dir"
}

trap unmount_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# --- the base root ------------------------------------------------------------------

# The Debian mirror this machine's apt uses (deb822 or one-line sources).
mirror_for() {
  local archive=$1
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    { grep -oE '(https?|file)://[^ ]*/'"$archive"'/?( |$)' || true; } | head -n 1 | tr -d ' ' | sed 's:/$::'
}

mirror=$(mirror_for debian)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
security=$(mirror_for debian-security)

if [ $clean -eq 1 ]; then
  unmount_all
  remove_root "$run"
  remove_root "$base"
  rm -rf "$archives"
fi
mkdir -p "$cache" "$archives"

if [ ! -x "$base/bin/bash" ]; then
  if ! command -v debootstrap >/dev/null; then
    say "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  fi
  remove_root "$base"
  say "debootstrap $suite (minbase) from $mirror"
  debootstrap --variant=minbase "$suite" "$base.partial" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    die "debootstrap failed; see $cache/debootstrap.log"
  {
    printf 'deb %s %s main\n' "$mirror" "$suite"
    printf 'deb %s %s-updates main\n' "$mirror" "$suite"
    [ -z "$security" ] || printf 'deb %s %s-security main\n' "$security" "$suite"
  } >"$base.partial/etc/apt/sources.list"
  # Downloaded packages stay in the shared cache for the next run.
  rm -f "$base.partial/etc/apt/apt.conf.d/docker-clean"
  mv "$base.partial" "$base"
fi

# --- this run's root ------------------------------------------------------------------

: >"$log"
unmount_all
say "removing the previous run's root"
remove_root "$run"
say "copying the base root"
cp -a "$base" "$run"
cp -L /etc/resolv.conf "$run/etc/resolv.conf"

src=$run/root/src
mkdir -p "$src"
say "cloning $repo at $sha"
git clone -q --no-checkout "$repo" "$src/wendle"
git -C "$src/wendle" -c advice.detachedHead=false checkout -q "$sha"

mount -t proc proc "$run/proc"
mount --bind /sys "$run/sys"
mount --bind /dev "$run/dev"
mount --bind /dev/pts "$run/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$run/dev/shm"
# The host's /tmp, so that X display numbers and their locks are seen by
# both sides (a display socket is global to the machine).
mount --bind /tmp "$run/tmp"
mkdir -p "$run/var/cache/apt/archives"
mount --bind "$archives" "$run/var/cache/apt/archives"
if [ -n "$shared" ]; then
  mkdir -p "$src/shared"
  mount --bind "$shared" "$src/shared"
  mount -o remount,bind,ro "$src/shared"
fi

# --- the check --------------------------------------------------------------------------

say "running ./wendle test with an empty environment (log: $log)"
started=$SECONDS
status=0
# In the background, so that a signal to this script runs the clean-up at
# once instead of after the whole test run.
nice -n 10 chroot "$run" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin CI=true \
  /bin/bash -c 'cd /root/src/wendle && ./wendle test' >"$log" 2>&1 </dev/null &
wait $! || status=$?
say "finished in $((SECONDS - started)) s with status $status"
tail -n 1 "$log"
exit $status
