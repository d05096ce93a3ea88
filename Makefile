# Everyday commands. Each one installs what it needs first, so a fresh clone works.
JOBS ?= $(shell nproc)
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
PLAY_ARGS ?=

FUZZ_RUNS ?= 20000
# Sanitizer and fuzzer reports name functions and lines through LLVM's symbolizer (llvm-14, which
# puts no llvm-symbolizer on the PATH by itself).
export ASAN_SYMBOLIZER_PATH ?= /usr/lib/llvm-14/bin/llvm-symbolizer
export UBSAN_SYMBOLIZER_PATH ?= $(ASAN_SYMBOLIZER_PATH)
# The soak: MINUTES of wall time for each listed course, shared by its SEEDS runs.
SEEDS ?= 4
MINUTES ?= 1

.PHONY: deps configure build install play test configure-asan test-asan soak fuzz bench levels clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTC_GAME_LIBRARY=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

PREFIX ?= /usr/local
# Only what the install copies is built: the game and what it renders at build time.
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target tideclimb tc_audio_clips tc_ui_icons tc_desktop_icons
	cmake --install $(BUILD) --prefix $(PREFIX)

# Only the game is built for play; the tests and benchmarks wait for `make build` or `make test`.
play:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make play: there is no display to open the game window on (DISPLAY is not set)." >&2; \
	  echo "  Run it from a desktop session, or try a run without a window:" >&2; \
	  echo "  make build && build/tideclimb --headless --level 0 --seconds 10" >&2; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target tideclimb
	./$(BUILD)/tideclimb $(PLAY_ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

configure-asan: deps
	@test -f build-asan/CMakeCache.txt || cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTC_SANITIZE=ON -DTC_BUILD_BENCH=OFF

test-asan: configure-asan
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# Every listed course played with seeded random input on the sanitizer build, JOBS runs at a
# time; not part of CI. It takes about MINUTES x courses / JOBS minutes.
soak: configure-asan
	cmake --build build-asan -j $(JOBS) --target tc_soak
	ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=1 ./build-asan/tc_soak --seeds $(SEEDS) --minutes $(MINUTES) --jobs $(JOBS)

# The fuzz targets, built with clang under the sanitizers, each run for FUZZ_RUNS inputs.
fuzz: deps
	@test -f build-fuzz/CMakeCache.txt || CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" -DTC_SANITIZE=ON -DTC_FUZZ=ON -DTC_BUILD_TESTS=OFF -DTC_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_loader fuzz_stored_arrays fuzz_course fuzz_script
	bash fuzz/run.sh build-fuzz $(FUZZ_RUNS)

# Replays every course's author run and rewrites the README's level table from the runs.
levels: build
	./$(BUILD)/tc_levels README.md

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_counters_tabular=true || exit 1; done

clean:
	rm -rf $(BUILD) build-asan build-fuzz
