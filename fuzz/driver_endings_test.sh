#!/usr/bin/env bash
# usage: driver_endings_test.sh ENDINGS-TARGET
# Every way a run can end by a fault: a sanitizer's report, a signal, an exception, an abort, a
# target's finding. For each, the driver keeps the input, prints the report line, and leaves no
# scratch directory; under -keep_going=1 the supervisor lists the finding by that line, with the
# input it kept.
set -uo pipefail
target=$1
base=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$base" "$work"' EXIT
export VINTRELSHEAF_FUZZ_SCRATCH_BASE=$base
failed=0

fail() {
  echo "FAIL: $*" >&2
  failed=1
  case_failed=1
}

# input|report line (after "fuzz report: " for a sanitizer's, whole for a finding)
cases=(
  "use after free|SUMMARY: AddressSanitizer: heap-use-after-free"
  "signed overflow|UndefinedBehaviorSanitizer: add_overflow"
  "segmentation fault|SUMMARY: AddressSanitizer: SEGV"
  "trap|SUMMARY: AddressSanitizer: ILL"
  "abort|SUMMARY: AddressSanitizer: ABRT"
  "user signal|fuzz finding: ended by SIGUSR1"
  "exception|fuzz finding: an exception of type std::runtime_error left the target"
  "finding|fuzz finding: the input asked for a finding"
)

for entry in "${cases[@]}"; do
  input=${entry%%|*}
  report=${entry#*|}
  printed=$report
  [[ $report == "fuzz finding: "* ]] || printed="fuzz report: $report"
  for mode in single keep_going; do
    what="'$input' in a $mode run"
    case_failed=0
    run=$work/$mode-${input// /-}
    mkdir -p "$run/corpus" "$run/findings"
    printf '%s' "$input" >"$run/corpus/input"
    options=(-runs=100 -artifact_prefix="$run/findings/")
    [ $mode = keep_going ] && options=(-keep_going=1 -max_total_time=120 -artifact_prefix="$run/findings/")
    ("$target" "${options[@]}" "$run/corpus" 2>"$run/stderr") 2>/dev/null
    status=$?
    [ $status -ne 0 ] || fail "$what ended with status 0"
    kept=$(ls "$run/findings")
    if [ "$(ls "$run/findings" | wc -l)" -ne 1 ] || [[ $kept != crash-* ]] ||
      ! cmp -s "$run/findings/$kept" "$run/corpus/input"; then
      fail "$what kept ${kept:-no input} in place of its input"
    fi
    grep -qF -- "$printed" "$run/stderr" || fail "$what printed no line '$printed'"
    if [ $mode = keep_going ]; then
      grep -qF -- " x $report" "$run/stderr" || fail "$what: the supervisor lists no '$report'"
      grep -qF -- "first input: $run/findings/$kept" "$run/stderr" || fail "$what: the supervisor names no input"
      grep -qF -- "a crash without a report" "$run/stderr" && fail "$what: the supervisor lists a crash without a report"
    fi
    if [ -n "$(ls -A "$base")" ]; then
      fail "$what left $(ls "$base")"
      rm -rf "${base:?}"/*
    fi
    [ $case_failed -eq 0 ] || { echo "--- its output:" >&2; cat "$run/stderr" >&2; }
  done
done
exit $failed
