# The two commands a fresh machine needs: `make run` and `make test`.
BUILD ?= build
# Every core, whatever the generator (Unix Makefiles builds on one core unless told).
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench fuzz sanitize clean

all: build

deps:
	scripts/install-deps

# The generator is chosen here, after the dependencies are in (Ninja among them), and only for a new
# build folder: an existing one keeps the generator it was configured with.
configure: deps
	if [ -f $(BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BUILD); \
	elif command -v ninja >/dev/null 2>&1; then \
	  cmake -S . -B $(BUILD) -G Ninja; \
	else \
	  cmake -S . -B $(BUILD) -G "Unix Makefiles"; \
	fi

build: configure
	cmake --build $(BUILD) --parallel $(JOBS)

test: build
	scripts/test $(BUILD)

run: build
	scripts/run $(BUILD)

bench: build
	for b in $(BUILD)/benchmarks/*_benchmark; do QT_QPA_PLATFORM=offscreen $$b; done
	dbus-run-session env ORBEL_XVFB_SCREEN=2560x1440x24 QT_QPA_PLATFORM=xcb scripts/with-x11 benchmarks/soak_benchmark.sh $(BUILD)

# Every fuzz target built with clang's libFuzzer and sanitizers in its own build folder, then run
# for FUZZ_SECONDS each from its seed corpus; a finding fails the run and keeps its input.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DORBEL_FUZZ=ON -DBUILD_TESTING=OFF \
	  -DORBEL_BUILD_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) --target fuzz_all --parallel $(JOBS)
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Every suite, offscreen and X11, under ThreadSanitizer (build-tsan/) and under AddressSanitizer
# with UndefinedBehaviorSanitizer (build-asan/); `scripts/sanitize thread` runs one. Not part of `make test`.
sanitize: deps
	scripts/sanitize

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) build-tsan build-asan
