# The set-up commands of the README. 'make run' installs what building and playing
# the game needs (tools/setup.sh run), builds the game alone and starts it; 'make
# test' installs the rest (tools/setup.sh test), builds everything and runs every
# test. 'make windows' cross-compiles tanrok.exe and its zip with mingw-w64, 'make
# web' the page with emscripten into build-web/ (one static folder); 'make test'
# plays the one under Wine and the other in headless Chromium.
BUILD      ?= build
WINDOWS_BUILD ?= build-windows
WEB_BUILD  ?= build-web
WASM_BUILD ?= build-wasm
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WERROR     ?= $(if $(CI),ON,OFF)
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all setup-run setup-windows setup-web setup-test build-game run build windows web test bench fuzz soak clean

all: build

setup-run:
	bash tools/setup.sh run

setup-windows:
	bash tools/setup.sh windows

setup-web:
	bash tools/setup.sh web

setup-test:
	bash tools/setup.sh test

# The game alone. A build folder that 'make test' configured keeps its settings;
# only the program and what it links are built.
build-game: setup-run
	test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTANROK_TESTS=OFF -DTANROK_WERROR=$(WERROR) $(CMAKE_ARGS)
	cmake --build $(BUILD) --target tanrok -j $(JOBS)

run: build-game
	./$(BUILD)/tanrok

# Everything: the game, the tools, the tests and the benchmarks.
build: setup-test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANROK_TESTS=ON -DTANROK_BENCH=ON \
	  -DTANROK_WERROR=$(WERROR) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

windows: setup-windows
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DTANROK_WERROR=$(WERROR)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# emscripten's optimiser runs on Node and needs Debian's own modules (acorn), which a
# Node from elsewhere on the PATH does not look for.
EM_ENV = NODE_PATH=/usr/share/nodejs
web: setup-web
	$(EM_ENV) emcmake cmake -S . -B $(WASM_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DTANROK_WERROR=$(WERROR) -DTANROK_WEB_SITE=$(abspath $(WEB_BUILD))
	$(EM_ENV) cmake --build $(WASM_BUILD) -j $(JOBS)

test: build windows web
	WERROR=$(WERROR) TANROK_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) bash tools/run-tests.sh

bench: build
	bash tools/run-benchmarks.sh $(BUILD)

# 'make fuzz SECONDS=600' runs each fuzz target that long; 'make fuzz RUNS=10000000'
# runs that many inputs per target, FUZZ_JOBS processes sharing each, or with
# FUZZ_FORK=N one libFuzzer campaign of N workers per target; FUZZ_TARGETS picks
# targets (all by default).
SECONDS   ?= 60
FUZZ_JOBS ?= 1
FUZZ_FORK ?=
FUZZ_TARGETS ?=
fuzz: setup-test
	bash tools/run-fuzz.sh $(if $(RUNS),--runs $(RUNS),--seconds $(SECONDS)) \
	  $(if $(FUZZ_FORK),--fork $(FUZZ_FORK),--jobs $(FUZZ_JOBS)) $(FUZZ_TARGETS)

# 'make soak STEPS=N': the headless program driven by a random script.
STEPS ?= 1000000
soak: build
	bash tools/soak/run-soak.sh --build $(BUILD) --steps $(STEPS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(WASM_BUILD) $(WEB_BUILD)
