// sound_synth: writes every recording of the game as a 16-bit mono 44.1 kHz WAV.
//
//   sound_synth OUTPUT_FOLDER [--verbose]
//   sound_synth --list
//
// The output depends on nothing but this code: every recipe seeds its own noise.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>

#include "recipes.h"

namespace {

constexpr double kBandPeakDb = -3;  // the whole band together peaks here

void Report(bool verbose, std::string_view name, const synth::Buffer& b) {
  if (!verbose) return;
  std::printf("%-18.*s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", static_cast<int>(name.size()), name.data(),
              synth::TimeOf(b.size()), synth::GainToDb(synth::Peak(b)), synth::GainToDb(synth::Rms(b)));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace synth;
  std::string out;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0) {
      for (const Recipe& r : AllRecipes()) std::printf("%.*s\n", static_cast<int>(r.name.size()), r.name.data());
      return 0;
    }
    if (std::strcmp(argv[i], "--verbose") == 0) {
      verbose = true;
    } else if (out.empty() && argv[i][0] != '-') {
      out = argv[i];
    } else {
      std::fprintf(stderr, "sound_synth: unknown argument %s\nusage: sound_synth OUTPUT_FOLDER [--verbose] | --list\n", argv[i]);
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: sound_synth OUTPUT_FOLDER [--verbose] | --list\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "sound_synth: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  struct Made {
    const Recipe* recipe;
    Buffer sound;
  };
  // Recipes share nothing, so they run side by side.
  std::vector<std::future<Buffer>> jobs;
  for (const Recipe& r : AllRecipes()) jobs.push_back(std::async(std::launch::async, r.make));
  std::vector<Made> made;
  for (size_t i = 0; i < jobs.size(); ++i) made.push_back({&AllRecipes()[i], jobs[i].get()});

  // The band: each loop at its level relative to the others, then one gain for
  // all so that the six together peak at kBandPeakDb.
  Buffer band(BandLoopSamples());
  for (Made& m : made) {
    if (!m.recipe->band) continue;
    if (m.sound.size() != band.size()) {
      std::fprintf(stderr, "sound_synth: %.*s is not one band loop long\n", static_cast<int>(m.recipe->name.size()),
                   m.recipe->name.data());
      return 1;
    }
    Scale(m.sound, DbToGain(m.recipe->bandLevelDb - 20) / Rms(m.sound));
    for (size_t i = 0; i < band.size(); ++i) band[i] += m.sound[i];
  }
  double bandGain = DbToGain(kBandPeakDb) / Peak(band);
  Report(verbose, "(band together)", [&] {
    Buffer b = band;
    Scale(b, bandGain);
    return b;
  }());

  int failed = 0;
  for (Made& m : made) {
    if (m.recipe->band) Scale(m.sound, bandGain);
    std::string path = (std::filesystem::path(out) / (std::string(m.recipe->name) + ".wav")).string();
    if (!WriteWav(path, m.sound)) {
      std::fprintf(stderr, "sound_synth: cannot write %s\n", path.c_str());
      ++failed;
    }
    Report(verbose, m.recipe->name, m.sound);
  }
  if (failed) return 1;
  std::printf("sound_synth: %zu recordings in %s\n", made.size(), out.c_str());
  return 0;
}
