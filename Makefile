# The two commands: `make run` plays the game, `make test` runs every test.
# Both install what is missing (Debian packages) and build first.
# BUILD: the build folder; JOBS: how many compilers run at once; PREFIX and DESTDIR: see install.

BUILD      ?= build
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
ARGS       ?=
CMAKE_ARGS ?=
FUZZ_SECONDS ?= 60
KILLS      ?= 100

.PHONY: all deps configure build game run test bench install sanitize fuzz killtest clean identities

all: build

deps:
	@tools/install_deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what playing needs: the game and its sounds, not the tests and benchmarks.
game: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target school

run: game
	$(BUILD)/school $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The list of the game scene's identities (assets/saved/Main.identities), made again
# after a content change; it refuses while an identity is gone without a migration.
identities: build
	$(BUILD)/saved_identities assets --write

# The game killed outright KILLS times at random moments of random sessions played in real
# time: each time the store must be whole, hold a state the game passed through no older
# than 100 ms before the kill, and start the game again cleanly.
killtest: build
	$(BUILD)/kill_test --game $(BUILD)/school --kills $(KILLS) --max-loss-ms 100

bench: build
	$(BUILD)/school_bench --benchmark_min_time=0.2

# The game, its content, its desktop file and icons under $(DESTDIR)$(PREFIX).
install: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target school icons
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The tests again, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@tools/install_deps.sh clang
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DSCHOOL_SANITIZE=ON -DSCHOOL_WERROR=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The fuzzers, built by clang with libFuzzer and the sanitizers, each run for FUZZ_SECONDS.
# New inputs go to build-fuzz/corpus (the seeds in tests/fuzz stay as they are); an
# input that fails is left in build-fuzz/artifacts.
FUZZERS = saved_record content script
fuzz:
	@tools/install_deps.sh clang
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DSCHOOL_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZERS))
	@mkdir -p build-fuzz/artifacts
	@for f in $(FUZZERS); do \
	  mkdir -p build-fuzz/corpus/$$f; \
	  echo "fuzz_$$f: $(FUZZ_SECONDS) s"; \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 build-fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=build-fuzz/artifacts/$$f- -print_final_stats=1 build-fuzz/corpus/$$f tests/fuzz/$$f || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz
