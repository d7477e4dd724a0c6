#!/usr/bin/env bash
# usage: scratch_cleanup_test.sh FUZZ-TARGET SEEDS
# The driver's scratch directory goes when a run ends: after its runs, on a finding (an abort), and
# when a signal ends it, also the supervisor of -keep_going=1 with its child.
set -uo pipefail
target=$1
seeds=$2
base=$(mktemp -d)
# The runs grow their own corpus and write their findings beside it, never into the seeds.
work=$(mktemp -d)
trap 'rm -rf "$base" "$work"' EXIT
cp -r "$seeds" "$work/corpus"
seeds=$work/corpus
export VINTRELSHEAF_FUZZ_SCRATCH_BASE=$base
failed=0

# Waits (up to 60 s) for the run to make its directory, so the signal comes while it works.
wait_for_scratch() {
  for _ in $(seq 600); do
    [ -n "$(ls -A "$base")" ] && return 0
    sleep 0.1
  done
  echo "no scratch directory appeared" >&2
  return 1
}

check_left() {
  if [ -n "$(ls -A "$base")" ]; then
    echo "FAIL: $1 left $(ls "$base")" >&2
    rm -rf "${base:?}"/*
    failed=1
  fi
}

"$target" -runs=50 -artifact_prefix="$work/" "$seeds" 2>/dev/null
check_left "a run that ended"

for signal in TERM INT ABRT; do
  for mode in single keep_going; do
    options=(-max_total_time=120 -artifact_prefix="$work/")
    [ $mode = keep_going ] && options+=(-keep_going=1)
    "$target" "${options[@]}" "$seeds" 2>/dev/null &
    pid=$!
    wait_for_scratch || failed=1
    sleep 0.5
    children=$(pgrep -P $pid)
    kill -s $signal $pid
    wait $pid 2>/dev/null
    check_left "SIG$signal to a $mode run"
    # The supervisor's child must not run on without it.
    for child in $children; do
      for _ in $(seq 100); do
        kill -0 "$child" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$child" 2>/dev/null; then
        echo "FAIL: the child $child outlived SIG$signal to a $mode run" >&2
        kill -s KILL "$child"
        failed=1
      fi
    done
  done
done
exit $failed
