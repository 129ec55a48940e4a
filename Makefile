# The two commands a fresh machine needs: `make run` and `make test`.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

.PHONY: all deps configure build test run bench clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G "$(GENERATOR)"

build: configure
	cmake --build $(BUILD)

test: build
	scripts/test $(BUILD)

run: build
	scripts/run $(BUILD)

bench: build
	for b in $(BUILD)/benchmarks/*_benchmark; do QT_QPA_PLATFORM=offscreen $$b; done

clean:
	rm -rf $(BUILD)
