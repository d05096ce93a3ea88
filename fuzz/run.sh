#!/usr/bin/env bash
# Runs each fuzz target for a bounded number of inputs: `fuzz/run.sh BUILD_DIR [RUNS]`.
# The seeds are the game's own data files, courses and test scripts and the stored arrays'
# examples; inputs found along the way go to BUILD_DIR/fuzz/corpus, a finding leaves its input
# in BUILD_DIR/fuzz/.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-20000}
here=$(cd "$(dirname "$0")" && pwd)
assets="$here/../assets"
work="$build/fuzz"

# run TARGET SEEDS [OPTIONS...]: new inputs go to the first folder named, so the seeds stay as they are.
run() {
  local target=$1 seeds=$2
  shift 2
  mkdir -p "$work/corpus/$target"
  echo "== $target: $runs inputs"
  # Leaks are findings too; an input that takes more than 10 s is one.
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1 ALSOFT_DRIVERS=null "./$target" -runs="$runs" -timeout=10 \
          -rss_limit_mb=2048 -print_final_stats=1 "$@" "corpus/$target" "$seeds" >"$target.log" 2>&1); then
    tail -n 60 "$work/$target.log"
    echo "$target: FINDING (the whole log is $work/$target.log)"
    return 1
  fi
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done [0-9]+ runs" "$work/$target.log"
}

seeds="$work/seeds/loader"
rm -rf "$seeds" && mkdir -p "$seeds"
for kind in scenes prefabs courses materials animations; do
  [ -d "$assets/$kind" ] && find "$assets/$kind" -name '*.json' -exec cp {} "$seeds/" \;
done
cp "$here"/corpus/loader/* "$seeds/"

run fuzz_loader "$seeds" -dict="$here/loader.dict" -max_len=131072
run fuzz_stored_arrays "$here/corpus/stored_arrays" -max_len=4096

# Each shipped course alone (it copies the game's own prefabs), and courses with prefabs of their own.
seeds="$work/seeds/course"
rm -rf "$seeds" && mkdir -p "$seeds"
find "$assets/courses" -name '*.json' ! -name '*.route.json' -exec cp {} "$seeds/" \;
cp "$here"/corpus/course/* "$seeds/"
run fuzz_course "$seeds" -dict="$here/loader.dict" -max_len=65536

# The scripts the tests play, and one with every kind of command.
seeds="$work/seeds/script"
rm -rf "$seeds" && mkdir -p "$seeds"
find "$here/../tests" -path '*/scripts/*.json' -exec cp {} "$seeds/" \;
cp "$here"/corpus/script/* "$seeds/"
run fuzz_script "$seeds" -dict="$here/script.dict" -max_len=65536
