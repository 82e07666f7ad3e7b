# Two commands set up a new machine: `make play` (build and start the game) and `make test`.
# Both install the Debian packages they need first. `make web` builds the browser build and
# `make play-web` serves it on a loopback port.
ARGS ?=
JOBS ?= $(shell nproc)

# Debian's emscripten finds Debian's JavaScript modules through NODE_PATH.
WEB_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: deps play build web web-build play-web test bench fuzz clean format

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset play
	cmake --build --preset play -j $(JOBS)

play: build
	bash scripts/run-game.sh build/play $(ARGS)

# The browser build of the program, serving the content that the native build NATIVE generated.
NATIVE ?= build/play
web-build:
	$(WEB_ENV) cmake --preset web -DQM_NATIVE_BUILD=$(CURDIR)/$(NATIVE)
	$(WEB_ENV) cmake --build --preset web -j $(JOBS)

web: build
	$(MAKE) --no-print-directory web-build NATIVE=build/play

play-web: web
	bash scripts/run-web.sh build/web build/play

test: deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	$(MAKE) --no-print-directory web-build NATIVE=build/test
	bash scripts/dev-certs.sh build/test/dev build/test/server >/dev/null
	ctest --preset test

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@bash scripts/run-benchmarks.sh build/bench/bin

# Builds the libFuzzer programs (clang) and runs each for FUZZ_SECONDS, from the kept inputs in
# tests/fuzz/corpus/; what they find is left in build/fuzz/findings/ (see tests/fuzz/README.md).
FUZZ_SECONDS ?= 30
FUZZ_TARGETS ?=
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	bash scripts/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Rewrites every C++ file as .clang-format says (the tests fail on a file that differs).
format:
	@bash scripts/check-format.sh --fix

clean:
	rm -rf build
