# Two commands set up a new machine: `make play` (build and start the game) and `make test`.
# Both install the Debian packages they need first.
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: deps play build test bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset play
	cmake --build --preset play -j $(JOBS)

play: build
	bash scripts/run-game.sh build/play $(ARGS)

test: deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	bash scripts/dev-certs.sh build/test/dev build/test/server >/dev/null
	ctest --preset test

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@for b in build/bench/bin/bench_*; do $$b; done

clean:
	rm -rf build
