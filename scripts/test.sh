#!/usr/bin/env bash
# Builds everything with its tests and runs them; builds the Debian package
# from that build and checks it; then the engine's tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, quenmar-cli linked with
# link-time optimisation so that a One Definition Rule violation fails the
# build; then each fuzz target for a short, bounded time from a copy of its
# seed corpus.
# Exits non-zero on any failure.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"
quenmar_install_missing "${QUENMAR_BUILD_PACKAGES[@]}" "${QUENMAR_PACKAGE_PACKAGES[@]}" \
  "${QUENMAR_PACKAGE_CHECK_PACKAGES[@]}" clang libclang-rt-14-dev python3

fuzz_seconds="${QUENMAR_FUZZ_SECONDS:-20}"
jobs=2
start=$SECONDS
passed=0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

stage() { echo; echo "=== $* ($((SECONDS - start)) s)"; }

# Runs ctest in a build folder and adds its test count to the total.
run_ctest() {
  ctest --test-dir "$1" --output-on-failure -j"$jobs" 2>&1 | tee "$log"
  local n
  n="$(sed -n 's/.* tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -1)"
  passed=$((passed + ${n:-0}))
}

stage "Build everything (Release) into build/"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" -j"$jobs"
stage "Tests"
run_ctest "$root/build"

stage "Debian package from build/"
bash "$root/scripts/package_test.sh" "$root/build" 2>&1 | tee "$log"
n="$(sed -n 's/^package checks: \([0-9]*\) passed, 0 failed$/\1/p' "$log")"
passed=$((passed + ${n:-0}))

# quenmar-cli, which links every engine library, goes through the link-time
# optimiser there, so that GCC fails the build on a One Definition Rule violation.
stage "Engine tests under AddressSanitizer and UndefinedBehaviorSanitizer, ODR checked"
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUENMAR_SANITIZE=ON -DQUENMAR_ODR_CHECK=ON -DQUENMAR_BUILD_UI=OFF -DQUENMAR_BUILD_BENCH=OFF
cmake --build "$root/build-sanitize" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest "$root/build-sanitize"

stage "Fuzz targets (clang, ${fuzz_seconds} s each)"
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUENMAR_FUZZ=ON -DQUENMAR_BUILD_UI=OFF -DQUENMAR_BUILD_BENCH=OFF
targets=(fuzz_project_file fuzz_core_library fuzz_calculation fuzz_safe_write fuzz_curves)
cmake --build "$root/build-fuzz" -j"$jobs" --target "${targets[@]}"
for target in "${targets[@]}"; do
  corpus="$root/build-fuzz/corpus/$target"
  artifacts="$root/build-fuzz/artifacts/$target/"
  rm -rf "$corpus" && mkdir -p "$corpus" "$artifacts"
  cp "$root/fuzz/corpus/$target/"* "$corpus/"
  echo "--- $target"
  if ! "$root/build-fuzz/fuzz/$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target failed; the input is kept in $artifacts"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|INFO: seed corpus)' "$log" || true
  passed=$((passed + 1))
done

stage "Done"
echo "summary: $passed passed, 0 failed"
