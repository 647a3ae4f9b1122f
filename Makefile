# Quick start:
#   make run    install what is missing, build in release mode, start Tevrin
#   make test   install what is missing, build, run every test (normal and sanitizer builds)
#   make bench  build in release mode and time the whole frame on the benchmark scenes
#   make serve  build and run the online save service on 127.0.0.1:8080
#   make bench-server  load benchmark of the service (wrk, SQLite and PostgreSQL)

RELEASE_DIR := build/release
ASAN_DIR    := build/asan
FUZZ_DIR    := build/fuzz
DATA_DIR    := $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/tevrin
SERVER_DATA := $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/tevrin-server
CMAKE_GEN   := -G Ninja
JOBS        ?= $(shell nproc)
FUZZ_SECONDS      ?= 600   # make fuzz: seconds per fuzz target
FUZZ_TEST_SECONDS ?= 12    # make test: seconds per fuzz target

.PHONY: run serve test build build-asan fuzz-build deps-run deps-test bench bench-server fuzz clean

deps-run:
	@tools/install-deps.sh run

deps-test:
	@tools/install-deps.sh test

build: deps-run
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE_DIR) --parallel $(JOBS)

# The program runs in the per-user data folder, so that its preferences, stamps and
# frame dumps land there.
run: build
	@mkdir -p "$(DATA_DIR)"
	cd "$(DATA_DIR)" && exec "$(CURDIR)/$(RELEASE_DIR)/tevrin" $(ARGS)

# The online save service with its database in the per-user data folder; the program's
# default service host is this address. Stop it with Ctrl+C.
serve: build
	exec "$(CURDIR)/$(RELEASE_DIR)/server/tevrin-server" serve --listen 127.0.0.1:8080 --data "$(SERVER_DATA)" $(ARGS)

build-asan: deps-test
	@cmake -S . -B $(ASAN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEVRIN_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_DIR) --parallel $(JOBS)

# The fuzz targets and the core library only, instrumented, in their own clang build.
fuzz-build: deps-test
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTEVRIN_FUZZ=ON -DTEVRIN_TESTS=OFF -DTEVRIN_WERROR=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target fuzz_all

fuzz: fuzz-build
	@tools/run-fuzz.sh $(FUZZ_DIR) $(strip $(FUZZ_SECONDS))

test: deps-test build build-asan fuzz-build
	@echo "== fuzzing: $(strip $(FUZZ_TEST_SECONDS)) s per target =="
	@tools/run-fuzz.sh $(FUZZ_DIR) $(strip $(FUZZ_TEST_SECONDS))
	@echo "== tests: release build =="
	@cd $(RELEASE_DIR) && ctest --output-on-failure --no-tests=error --parallel $(JOBS)
	@echo "== tests: address and undefined-behaviour sanitizer build =="
	@cd $(ASAN_DIR) && ctest --output-on-failure --no-tests=error --parallel $(JOBS)

# Times the whole frame on the benchmark scenes (README, "Performance"); options in
# ARGS, e.g. make bench ARGS="--frames 600 --mode 0".
bench: build
	@$(RELEASE_DIR)/tevrin-cli bench $(ARGS)

# Load benchmark of the service (README, "Serving many users"): wrk at 64 connections
# against 10,000 saves, on SQLite and on PostgreSQL with two instances behind nginx,
# beside nginx serving a thumbnail file; options in ARGS, e.g. ARGS="--seconds 30".
bench-server: build deps-test
	@/usr/bin/python3 bench/server/server_bench.py --build $(RELEASE_DIR) $(ARGS)

clean:
	rm -rf build
