/*
 * Makes sounds sample by sample in float buffers and writes them as WAV files. Strike,
 * FilteredNoise and Bubble produce single layers, Add and AddWrapped mix layers into a longer
 * buffer, and FinishOneShot or FinishLoop then filters and levels the result for WriteWav.
 * Oscillators, filters and reverbs carry state from sample to sample, so a sound needs fresh ones,
 * fed in time order. Randomness comes from the caller's Rng, so the same starting state and the
 * same order of calls repeat a sound exactly.
 */
#include "dsp.h"

#include <algorithm>
#include <fstream>

namespace synth {

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880. Fractions of a note work too.
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }
double DbToGain(double db) { return std::pow(10.0, db / 20); }
// Silence has no finite level, so zero and below give -200 instead of minus infinity or NaN.
double GainToDb(double gain) { return gain > 0 ? 20 * std::log10(gain) : -200; }

uint64_t Rng::Next() {  // splitmix64
  // An odd step takes the state through all 64-bit values before it repeats; the unsigned overflow
  // is intended. The mixing below works on a copy.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result can
// be 0 but not 1.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

// Returns the phase before advancing it, in cycles from 0 up to 1, so the first sample is at 0.
// Because the phase accumulates, hz may change between samples without a jump in the wave.
double Osc::Step(double hz) {
  double p = phase_;
  phase_ += hz / kRate;
  phase_ -= std::floor(phase_);
  return p;
}

float Osc::Triangle(double hz) {
  // Phase 0 becomes 0.25, and 2 * 0.5 - 1 = 0. From there the wave falls to -1 at phase 0.25 and
  // peaks at 1 at 0.75.
  double p = Step(hz) + 0.25;  // starts at a zero crossing
  p -= std::floor(p);
  return static_cast<float>(2 * std::abs(2 * p - 1) - 1);
}

namespace {
// The correction that takes the corner off a saw's jump.
double PolyBlep(double t, double dt) {
  // Within one sample after the jump the value climbs from -1 to 0; in the last sample before it,
  // from 0 to 1. Saw subtracts this, so its ends at -1 and 1 both meet at 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
}  // namespace

float Osc::Saw(double hz) {
  double dt = hz / kRate;
  double p = Step(hz) + 0.5;  // starts at a zero crossing
  p -= std::floor(p);
  return static_cast<float>(2 * p - 1 - PolyBlep(p, dt));
}

// Half a cosine: level at both ends, so fades made with it start and stop without a corner.
// Smooth(0.25) is about 0.15.
double Smooth(double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return 0.5 - 0.5 * std::cos(kPi * x);
}

float Perc(double t, double attack, double decay) {
  if (t < 0) return 0;
  // An attack of 0 skips this line, so nothing is divided by zero.
  if (t < attack) return static_cast<float>(Smooth(t / attack));
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

float Adsr(double t, double attack, double decay, double sustain, double gate, double release) {
  auto held = [&](double u) {
    if (u < attack) return Smooth(u / attack);
    return sustain + (1 - sustain) * std::exp(-(u - attack) / decay);
  };
  if (t < 0) return 0;
  if (t < gate) return static_cast<float>(held(t));
  // Releases from the level actually reached, not from sustain. With attack 0.1 and gate 0.05 the
  // note has only risen to 0.5, and it fades from there without a jump.
  return static_cast<float>(held(gate) * (1 - Smooth((t - gate) / release)));
}

Svf::Out Svf::Process(float x, double hz, double q) {
  // The tangent below grows without bound at half the sample rate, so the cutoff stops short of
  // it.
  hz = std::clamp(hz, 10.0, 0.45 * kRate);
  double g = std::tan(kPi * hz / kRate);
  double k = 1 / std::max(q, 0.05);
  double a1 = 1 / (1 + g * (g + k));
  double a2 = g * a1;
  double a3 = g * a2;
  double v3 = x - s2_;
  double v1 = a1 * s1_ + a2 * v3;
  double v2 = s2_ + a2 * s1_ + a3 * v3;
  s1_ = 2 * v1 - s1_;
  s2_ = 2 * v2 - s2_;
  // The outputs are tied together: low + k * band + high gives back x.
  return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
}

Reverb::Reverb(double size, double damping)
    : feedback_(static_cast<float>(0.7 + 0.28 * size)), damping_(static_cast<float>(damping)) {
  for (int n : {1116, 1188, 1277, 1356, 1422, 1491}) combs_.push_back({std::vector<float>(static_cast<size_t>(n))});
  for (int n : {556, 441, 341}) allpasses_.push_back({std::vector<float>(static_cast<size_t>(n))});
}

// Returns only the echoes; the caller adds the dry sound. Six damped combs run side by side, hence
// the 1/6, and their sum then passes through the allpasses one after another.
float Reverb::Process(float x) {
  float in = x * (1.0f / 6);
  float sum = 0;
  for (Line& c : combs_) {
    float out = c.data[c.pos];
    c.store = out * (1 - damping_) + c.store * damping_;
    c.data[c.pos] = in + c.store * feedback_;
    c.pos = (c.pos + 1) % c.data.size();
    sum += out;
  }
  for (Line& a : allpasses_) {
    float delayed = a.data[a.pos];
    // Stores the incoming sum before the last line of the loop replaces it.
    a.data[a.pos] = sum + delayed * 0.5f;
    a.pos = (a.pos + 1) % a.data.size();
    sum = delayed - sum;
  }
  return sum;
}

void FadeTail(Buffer& b, double seconds) {
  size_t n = std::min(b.size(), Samples(seconds));
  // Counts back from the end, so the very last sample is multiplied by 0. A buffer shorter than
  // the fade is faded over its whole length.
  for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(Smooth(static_cast<double>(i) / n));
}

Buffer Strike(const std::vector<Mode>& modes, double seconds, double attack) {
  Buffer b(Samples(seconds));
  for (const Mode& m : modes) {
    Osc osc;
    for (size_t i = 0; i < b.size(); ++i) b[i] += static_cast<float>(m.amp * Perc(TimeOf(i), attack, m.decay)) * osc.Sine(m.hz);
  }
  // The fade takes at most a fifth of the sound: 0.1 seconds gets 0.02 rather than 0.03.
  FadeTail(b, std::min(0.03, seconds * 0.2));
  return b;
}

Buffer FilteredNoise(Rng& rng, double seconds, const Curve& hz, double q, const Curve& envelope, Pass pass) {
  Buffer b(Samples(seconds));
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // Cutoff and envelope are read anew for each sample, so both can sweep. One noise value is
    // drawn per sample, so a new length shifts what later users of the same rng get.
    Svf::Out o = f.Process(rng.Noise(), hz(t), q);
    float v = pass == Pass::Low ? o.low : pass == Pass::High ? o.high : o.band;
    b[i] = v * static_cast<float>(envelope(t));
  }
  FadeTail(b, std::min(0.03, seconds * 0.2));
  return b;
}

Buffer Bubble(double hz, double decay, double rise) {
  Buffer b(Samples(decay * 6));
  Osc osc;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // The pitch glides from hz towards hz * (1 + rise). With 400 and 0.5 it is about 526 after one
    // decay and nears 600.
    b[i] = Perc(t, 0.0015, decay) * osc.Sine(hz * (1 + rise * (1 - std::exp(-t / decay))));
  }
  FadeTail(b, decay);
  return b;
}

// Does not lengthen `out`: whatever runs past its end is dropped.
void Add(Buffer& out, const Buffer& in, double atSeconds, double gain) {
  size_t at = Samples(atSeconds);
  for (size_t i = 0; i < in.size() && at + i < out.size(); ++i) out[at + i] += static_cast<float>(gain * in[i]);
}

void AddWrapped(Buffer& loop, const Buffer& in, double atSeconds, double gain) {
  if (loop.empty()) return;
  size_t at = Samples(atSeconds) % loop.size();
  // What passes the end continues at the start, so the seam is not heard. In a loop of 1000
  // samples, 300 placed at 900 put their last 200 at the beginning.
  for (size_t i = 0; i < in.size(); ++i) loop[(at + i) % loop.size()] += static_cast<float>(gain * in[i]);
}

float Peak(const Buffer& b) {
  float p = 0;
  for (float v : b) p = std::max(p, std::abs(v));
  return p;
}

double Rms(const Buffer& b) {
  double s = 0;
  for (float v : b) s += static_cast<double>(v) * v;
  return b.empty() ? 0 : std::sqrt(s / static_cast<double>(b.size()));
}

void Scale(Buffer& b, double gain) {
  for (float& v : b) v = static_cast<float>(v * gain);
}

void NormalisePeak(Buffer& b, double db) {
  float p = Peak(b);
  // A silent buffer is left alone, as no gain could bring it to the level.
  if (p > 0) Scale(b, DbToGain(db) / p);
}

namespace {

// Rumble and shrill filters, then the room.
class Polish {
 public:
  explicit Polish(const Finish& f) : f_(f), room_(f.roomSize) {}
  float Process(float x) {
    float y = high_.High(x, f_.highpassHz);
    y = low_.Low(y, f_.lowpassHz);
    if (f_.reverb > 0) y += static_cast<float>(f_.reverb) * room_.Process(y);
    return y;
  }

 private:
  // Held by reference, so the Finish must outlive the chain.
  const Finish& f_;
  Svf high_, low_;
  Reverb room_;
};

}  // namespace

void FinishOneShot(Buffer& b, const Finish& f) {
  b.resize(b.size() + Samples(f.reverb > 0 ? 0.45 : 0.04));  // room for the filters' and the room's tails
  Polish chain(f);
  for (float& v : b) v = chain.Process(v);
  size_t in = std::min(b.size(), Samples(f.fadeIn));
  for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(Smooth(static_cast<double>(i) / in));
  // Fading comes after the filters, whose tails would otherwise be cut off, and before the peak is
  // measured, so the level fits what is heard.
  FadeTail(b, f.fadeOut);
  if (f.peakDb) NormalisePeak(b, *f.peakDb);
}

// Keeps the length and adds no fades, since either would break the join between end and start.
void FinishLoop(Buffer& b, const Finish& f) {
  Polish chain(f);
  for (float v : b) chain.Process(v);  // first time round: the filters and the room fill up
  for (float& v : b) v = chain.Process(v);
  if (f.peakDb) NormalisePeak(b, *f.peakDb);
}

namespace {
// Low byte first, as WAV requires, whatever the machine's own byte order.
void Put16(std::ofstream& o, uint16_t v) {
  char c[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  o.write(c, 2);
}
void Put32(std::ofstream& o, uint32_t v) {
  Put16(o, static_cast<uint16_t>(v & 0xFFFF));
  Put16(o, static_cast<uint16_t>(v >> 16));
}
}  // namespace

bool WriteWav(const std::string& path, const Buffer& b) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  if (!o) return false;
  uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
  o.write("RIFF", 4);
  // Counts everything after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
  // header, then the samples. 1000 samples give 2036.
  Put32(o, 36 + dataBytes);
  o.write("WAVEfmt ", 8);
  Put32(o, 16);
  Put16(o, 1);  // PCM
  Put16(o, 1);  // mono
  Put32(o, kRate);
  Put32(o, kRate * 2);
  Put16(o, 2);
  Put16(o, 16);
  o.write("data", 4);
  Put32(o, dataBytes);
  for (float v : b) {
    // Clamping first keeps the value within 16 bits, where the cast would otherwise wrap a loud
    // sample round to the opposite sign.
    long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    Put16(o, static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  return static_cast<bool>(o);
}

}  // namespace synth
