# The two set-up commands of the README: 'make run' and 'make test'. Both install
# what is missing (tools/setup.sh), then build with CMake and Ninja. 'make windows'
# cross-compiles tanrok.exe and its zip with mingw-w64; 'make test' plays it under Wine.
# 'make web' builds the page with emscripten into build-web/ (one static folder);
# 'make test' plays it in headless Chromium.
BUILD      ?= build
WINDOWS_BUILD ?= build-windows
WEB_BUILD  ?= build-web
WASM_BUILD ?= build-wasm
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WERROR     ?= $(if $(CI),ON,OFF)
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all setup build run windows web test test-unit test-asan bench fuzz fuzz-short soak clean install

all: build

setup:
	bash tools/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANROK_WERROR=$(WERROR) $(CMAKE_ARGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: setup build
	./$(BUILD)/tanrok

$(WINDOWS_BUILD)/build.ninja:
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DTANROK_WERROR=$(WERROR)

windows: setup $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# emscripten's optimiser runs on Node and needs Debian's own modules (acorn), which a
# Node from elsewhere on the PATH does not look for.
EM_ENV = NODE_PATH=/usr/share/nodejs
$(WASM_BUILD)/build.ninja:
	$(EM_ENV) emcmake cmake -S . -B $(WASM_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DTANROK_WERROR=$(WERROR) -DTANROK_WEB_SITE=$(abspath $(WEB_BUILD))

web: setup $(WASM_BUILD)/build.ninja
	$(EM_ENV) cmake --build $(WASM_BUILD) -j $(JOBS)

test: setup build windows web
	TANROK_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) bash tools/run-tests.sh

bench: setup build
	bash tools/run-benchmarks.sh $(BUILD)

# 'make fuzz SECONDS=600' runs each fuzz target that long; 'make fuzz RUNS=10000000'
# runs that many inputs per target, FUZZ_JOBS processes sharing each, or with
# FUZZ_FORK=N one libFuzzer campaign of N workers per target; FUZZ_TARGETS picks
# targets (all by default).
SECONDS   ?= 60
FUZZ_JOBS ?= 1
FUZZ_FORK ?=
FUZZ_TARGETS ?=
fuzz: setup
	bash tools/run-fuzz.sh $(if $(RUNS),--runs $(RUNS),--seconds $(SECONDS)) \
	  $(if $(FUZZ_FORK),--fork $(FUZZ_FORK),--jobs $(FUZZ_JOBS)) $(FUZZ_TARGETS)

# 'make soak STEPS=N': the headless program driven by a random script.
STEPS ?= 1000000
soak: setup build
	bash tools/soak/run-soak.sh --build $(BUILD) --steps $(STEPS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(WASM_BUILD) $(WEB_BUILD)
