#pragma once
// The synthesiser's building blocks: noise, oscillators, envelopes, filters, a
// small room, and the finishing steps every recording goes through.

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;
// A value that may change over a sound's life (t in seconds).
using Curve = std::function<double(double t)>;

inline size_t Samples(double seconds) { return seconds <= 0 ? 0 : static_cast<size_t>(std::lround(seconds * kRate)); }
inline double TimeOf(size_t i) { return static_cast<double>(i) / kRate; }
inline Curve Const(double v) {
  return [v](double) { return v; };
}
double MidiToHz(double note);
double DbToGain(double db);
double GainToDb(double gain);

// Deterministic noise; every recipe seeds its own, so the output never changes.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next();
  double Uniform();                   // [0, 1)
  double Range(double lo, double hi);  // [lo, hi)
  float Noise() { return static_cast<float>(Uniform() * 2 - 1); }

 private:
  uint64_t state_;
};

// A phase-continuous oscillator: the frequency may change every sample.
class Osc {
 public:
  explicit Osc(double phase = 0) : phase_(phase) {}
  // Advances by one sample; returns the phase (0 to 1) before the step.
  double Step(double hz);
  float Sine(double hz) { return static_cast<float>(std::sin(2 * kPi * Step(hz))); }
  float Triangle(double hz);
  float Saw(double hz);  // band-limited, so high notes do not fizz

 private:
  double phase_;
};

// --- envelopes (t in seconds from the note's start) ---
// 0 up to 0, 1 from 1 on, a smooth S in between.
double Smooth(double x);
// A smooth rise over `attack`, then an exponential fall with time constant `decay`.
float Perc(double t, double attack, double decay);
// Rises over `attack`, falls towards `sustain` (time constant `decay`), is held
// until `gate`, then glides to exactly 0 over `release`.
float Adsr(double t, double attack, double decay, double sustain, double gate, double release);

// --- filters ---
// A state-variable filter (zero-delay form: stays clean under fast sweeps).
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Out Process(float x, double hz, double q);
  float Low(float x, double hz, double q = 0.7071) { return Process(x, hz, q).low; }
  float Band(float x, double hz, double q) { return Process(x, hz, q).band; }
  float High(float x, double hz, double q = 0.7071) { return Process(x, hz, q).high; }

 private:
  double s1_ = 0, s2_ = 0;
};

// A mono room: parallel damped combs into series all-passes. Gives the wet signal only.
class Reverb {
 public:
  explicit Reverb(double size = 0.75, double damping = 0.4);
  float Process(float x);

 private:
  struct Line {
    std::vector<float> data;
    size_t pos = 0;
    float store = 0;
  };
  std::vector<Line> combs_, allpasses_;
  float feedback_, damping_;
};

// --- making sounds ---
struct Mode {
  double hz, amp, decay;  // a partial of a struck object
};
// A struck object: decaying sine partials.
Buffer Strike(const std::vector<Mode>& modes, double seconds, double attack = 0.0008);
enum class Pass { Low, Band, High };
// Noise through a filter whose frequency may sweep, shaped by an envelope.
Buffer FilteredNoise(Rng& rng, double seconds, const Curve& hz, double q, const Curve& envelope, Pass pass = Pass::Band);
// An air bubble in water: a sine that rises in pitch (by `rise` times) as it fades.
Buffer Bubble(double hz, double decay, double rise);

// --- buffers ---
// Adds `in` at `atSeconds`; what falls past the end of `out` is dropped.
void Add(Buffer& out, const Buffer& in, double atSeconds, double gain = 1);
// Adds `in` to a loop: what falls past the end comes round to the start.
void AddWrapped(Buffer& loop, const Buffer& in, double atSeconds, double gain = 1);
float Peak(const Buffer& b);
double Rms(const Buffer& b);
void Scale(Buffer& b, double gain);
// Brings the last `seconds` smoothly down to silence, so nothing ends with a click.
void FadeTail(Buffer& b, double seconds);

// --- finishing ---
struct Finish {
  double highpassHz = 35;   // no rumble or offset
  double lowpassHz = 9000;  // nothing shrill
  double reverb = 0;        // wet level of the room
  double roomSize = 0.7;
  double fadeIn = 0.001;    // one-shots only
  double fadeOut = 0.03;
  std::optional<double> peakDb = -3.0;  // normalise to this peak; none leaves the level alone
};
// Filters, room and fades for a sound with a beginning and an end; adds a
// little time at the end for the tails.
void FinishOneShot(Buffer& b, const Finish& f);
// The same for a loop: the filters and the room run twice round it and the
// second pass is kept, so the seam cannot be heard. No fades.
void FinishLoop(Buffer& b, const Finish& f);
void NormalisePeak(Buffer& b, double db);

// 16-bit mono PCM at kRate. False when the file cannot be written.
bool WriteWav(const std::string& path, const Buffer& b);

}  // namespace synth
