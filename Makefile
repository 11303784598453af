# Front door: `make run` and `make test` work on a fresh Debian machine.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
FUZZ_SECONDS ?= 60
PREFIX     ?= /usr/local

.PHONY: all deps deps-reader configure build run test test-asan bench fuzz install uninstall deb clean web \
	serve-web test-web windows windows-packages test-windows

all: build

deps:
	@sh scripts/install-deps

deps-reader:
	@sh scripts/install-deps reader

# A build folder that `make run` made for the reader alone gets the tests and benchmarks here.
configure:
	@grep -qs '^MIVORA_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || \
	    cmake -S . -B $(BUILD) -DMIVORA_TESTS=ON -DMIVORA_BENCH=ON $(CMAKE_ARGS)

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# The magazine, windowed, in the freshly packed sample issue: only what the reader needs is
# installed and built (the reader, the replay, the sample issue).
run: deps-reader
	@test -f $(BUILD)/CMakeCache.txt || \
	    cmake -S . -B $(BUILD) -DMIVORA_TESTS=OFF -DMIVORA_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target mivora mivora-replay issue
	cd $(BUILD)/issue && ../mivora -win

# The browser tests load npm packages into pages (axe-core); they are installed beside the build.
test: build
	sh scripts/install-npm-deps $(BUILD)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B build-asan -DMIVORA_SANITIZE=ON -DMIVORA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	sh scripts/install-npm-deps build-asan
	cd build-asan && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench-*; do echo "== $$b"; $$b || exit 1; done

fuzz: deps
	cmake -S . -B build-fuzz -DMIVORA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)
	@# From a directory of their own, so that nothing a target writes lands in the checkout; the
	@# targets' own lines (fatal errors, message boxes, shell opens) are closed off as noise.
	@mkdir -p build-fuzz/run
	@for f in build-fuzz/fuzz/fuzz-*; do \
	    name=$${f##*/fuzz-}; mkdir -p build-fuzz/corpus/$$name; \
	    echo "== $$name ($(FUZZ_SECONDS) s)"; \
	    (cd build-fuzz/run && ASAN_OPTIONS=detect_leaks=0 $(CURDIR)/$$f -max_total_time=$(FUZZ_SECONDS) \
	        -timeout=10 -close_fd_mask=3 -artifact_prefix=$(CURDIR)/build-fuzz/ \
	        $(CURDIR)/build-fuzz/corpus/$$name $(CURDIR)/fuzz/corpus/$$name) || exit 1; \
	done

# The install rules are CMake's; DESTDIR is honoured as usual.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall: build
	DESTDIR="$(DESTDIR)" sh scripts/uninstall $(BUILD) "$(PREFIX)"

deb: build
	sh scripts/make-deb $(BUILD)

# The reader in a browser: build/web/ serves from any static server (see README). The
# libraries are built once, under $(BUILD)/web-deps; the sample issue and the icons come from
# the native build.
WEB_DEPS  = $(CURDIR)/$(BUILD)/web-deps
WEB_BUILD = $(BUILD)/web-build
web: build
	JOBS=$(JOBS) WEB_DEPS=$(WEB_DEPS) nice -n 15 bash scripts/build-web-deps
	WEB_DEPS=$(WEB_DEPS) bash -c 'source scripts/web-env && \
	    nice -n 15 emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	        -DCMAKE_C_FLAGS_RELEASE=-O2 -DCMAKE_CXX_FLAGS_RELEASE=-O2 \
	        -DCMAKE_PREFIX_PATH=$(WEB_DEPS)/prefix -DCMAKE_FIND_ROOT_PATH=$(WEB_DEPS)/prefix \
	        -DCMAKE_CROSSCOMPILING_EMULATOR=$(WEB_DEPS)/node -DMIVORA_TESTS=OFF -DMIVORA_BENCH=OFF \
	        -DMIVORA_WEB_ISSUE=$(CURDIR)/$(BUILD)/issue -DMIVORA_WEB_ICONS=$(CURDIR)/$(BUILD)/icons \
	        -DMIVORA_WEB_OUT=$(CURDIR)/$(BUILD)/web > /dev/null && \
	    nice -n 15 cmake --build $(WEB_BUILD) -j $(JOBS)'
	@du -sh $(BUILD)/web

serve-web:
	python3 scripts/serve-web $(BUILD)/web

# Not part of `make test`: the web build takes long on two cores.
test-web: web
	MIVORA_BUILD_DIR=$(CURDIR)/$(BUILD) MIVORA_SOURCE_DIR=$(CURDIR) bash tests/web/run.sh

# The programs for Windows, cross-built with mingw-w64: build/windows/ holds them with the
# sample issue and the fonts. The libraries are built once, under $(BUILD)/win-deps; the
# sample issue and the icons come from the native build.
WIN_DEPS  = $(CURDIR)/$(BUILD)/win-deps
WIN_BUILD = $(BUILD)/windows-build
windows: build
	JOBS=$(JOBS) WIN_DEPS=$(WIN_DEPS) nice -n 15 bash scripts/build-win-deps
	WIN_DEPS=$(WIN_DEPS) nice -n 15 cmake -S . -B $(WIN_BUILD) \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/windows-toolchain.cmake -DMIVORA_BENCH=OFF \
	    -DMIVORA_WIN_NATIVE=$(CURDIR)/$(BUILD) \
	    -DMIVORA_WIN_OUT=$(CURDIR)/$(BUILD)/windows > /dev/null
	WIN_DEPS=$(WIN_DEPS) nice -n 15 cmake --build $(WIN_BUILD) -j $(JOBS)
	@du -sh $(BUILD)/windows

# The zip and the NSIS installer of the Windows programs, in $(BUILD).
windows-packages: windows
	bash scripts/make-windows-packages $(BUILD)

# Not part of `make test`: the unit tests, the e2e scripts and the installer under Wine.
test-windows: windows-packages
	sh scripts/install-npm-deps $(BUILD)
	JOBS=$(JOBS) MIVORA_BUILD_DIR=$(CURDIR)/$(BUILD) MIVORA_WIN_OUT=$(CURDIR)/$(BUILD)/windows \
	    MIVORA_WIN_TESTS=$(CURDIR)/$(WIN_BUILD)/tests bash scripts/test-windows

clean:
	rm -rf $(BUILD) build-asan build-fuzz
