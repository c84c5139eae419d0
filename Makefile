# The two commands: `make run` plays the game, `make test` runs every test.
# Both install what is missing (Debian packages) and build first.
# BUILD: the build folder; JOBS: how many compilers run at once; PREFIX and DESTDIR: see install.

BUILD      ?= build
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
ARGS       ?=
CMAKE_ARGS ?=
FUZZ_SECONDS ?= 60
# make sanitize runs each fuzzer this long after the tests.
SANITIZE_FUZZ_SECONDS ?= 10
SEED       ?= 1
EVENTS     ?= 20000
SIZES      ?= 1920x1080,1280x720,2400x1080,1080x1920

KILLS      ?= 100

.PHONY: all deps configure build game run test bench install sanitize fuzz monkey monkey-long killtest clean identities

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

# The tests again, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer
# (at -O1, as the sanitizers advise: four times the speed of -O0, and the monkey needs it),
# then each fuzzer for SANITIZE_FUZZ_SECONDS from the same build.
sanitize:
	@tools/install_deps.sh clang
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DSCHOOL_SANITIZE=ON -DSCHOOL_WERROR=ON
	cmake --build build-sanitize -j $(JOBS)
	tools/sanitize_ctest.sh build-sanitize -j $(JOBS)
	@$(call run_fuzzers,build-sanitize,$(SANITIZE_FUZZ_SECONDS))

# The fuzzers, built by clang with libFuzzer and the sanitizers, each run for FUZZ_SECONDS.
# New inputs go to build-fuzz/corpus (the seeds in tests/fuzz stay as they are); an
# input that fails is left in build-fuzz/artifacts.
FUZZERS = saved_record content script
# Each fuzzer of build folder $(1) for $(2) seconds; the first failure stops.
run_fuzzers = mkdir -p $(1)/artifacts && for f in $(FUZZERS); do \
	  mkdir -p $(1)/corpus/$$f; \
	  echo "fuzz_$$f: $(2) s"; \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(1)/fuzz_$$f -max_total_time=$(2) \
	    -artifact_prefix=$(1)/artifacts/$$f- -print_final_stats=1 $(1)/corpus/$$f tests/fuzz/$$f || exit 1; \
	done
fuzz:
	@tools/install_deps.sh clang
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DSCHOOL_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZERS))
	@$(call run_fuzzers,build-fuzz,$(FUZZ_SECONDS))

# The monkey: EVENTS random touch events over the screen SIZES from SEED, the world
# checked at every settle; the shrunk script of a violation goes to $(BUILD)/monkey.
monkey: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target school_monkey
	@mkdir -p $(BUILD)/monkey
	$(BUILD)/school_monkey --seed $(SEED) --events $(EVENTS) --sizes $(SIZES) --out $(BUILD)/monkey

# The long run: a million events, a quarter on each of the four sizes, the sizes at once;
# each size's figures in $(BUILD)/monkey/long-SIZE.log.
monkey-long: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target school_monkey
	@mkdir -p $(BUILD)/monkey
	@pids=""; for s in 1920x1080 1280x720 2400x1080 1080x1920; do \
	  $(BUILD)/school_monkey --seed $(SEED) --events 250000 --sizes $$s --out $(BUILD)/monkey \
	    > $(BUILD)/monkey/long-$$s.log 2>&1 & pids="$$pids $$!"; \
	done; ok=0; for p in $$pids; do wait $$p || ok=1; done; \
	for s in 1920x1080 1280x720 2400x1080 1080x1920; do grep -v '^\[' $(BUILD)/monkey/long-$$s.log | tail -n 1; done; exit $$ok

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz
