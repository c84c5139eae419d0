// The music: six instrument loops that play as one little band, and two themes.
#include <algorithm>

#include "recipes.h"

namespace synth {
namespace {

// --- instruments ---

// A nylon string: harmonics that die away faster the higher they are.
Buffer Pluck(Rng& rng, double hz, double gate) {
  // The extra 0.08 s is room for the fade at the end of this function, which leaves the string at
  // full level until `gate` and brings it to zero at the last sample. Change both together.
  Buffer b(Samples(gate + 0.08));
  for (int k = 1; k <= 14 && k * hz < 7000; ++k) {
    // The sine is zero at every fifth harmonic, so harmonics 5 and 10 are all but missing, as on a
    // real string plucked at that point.
    double amp = std::abs(std::sin(kPi * k * 0.2)) / std::pow(k, 1.1);  // plucked a fifth of the way along
    // The first harmonic decays over 1.3 s, the second over 1.0 s and the fifth over about 0.38 s,
    // so the tone mellows as it rings.
    double decay = 1.3 / (1 + 0.3 * std::pow(k - 1, 1.5));
    double partial = k * hz * (1 + 0.0001 * k * k);  // a string's slight stretch
    // A new oscillator for each harmonic: the stretched partials are not exact multiples, so they
    // cannot share one phase as the flute's do.
    Osc osc;
    for (size_t i = 0; i < b.size(); ++i) b[i] += static_cast<float>(amp * Perc(TimeOf(i), 0.003, decay)) * osc.Sine(partial);
  }
  Add(b, FilteredNoise(rng, 0.02, Const(2000), 1, [](double t) { return Perc(t, 0.0005, 0.004); }), 0, 0.08);
  for (size_t i = 0; i < b.size(); ++i) b[i] *= static_cast<float>(1 - Smooth((TimeOf(i) - gate) / 0.08));
  return b;
}

// A bowed string: a soft saw through the body's resonances, vibrato arriving late.
Buffer Bowed(Rng& rng, double hz, double gate) {
  Buffer b(Samples(gate + 0.22));
  Osc osc, vib;
  Svf lp, r1, r2, r3, air;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // Vibrato is absent for the first 0.18 s and reaches its full 0.45 % at 0.48 s, so short notes
    // stay nearly straight.
    double f = hz * (1 + 0.0045 * Smooth((t - 0.18) / 0.3) * vib.Sine(5.6));
    float x = osc.Saw(f);
    // The resonances stay at fixed frequencies whatever note is played, as an instrument's body
    // does. Each has its own filter since the state must not be shared.
    double y = 0.5 * lp.Low(x, 3000, 0.6) + 0.6 * r1.Band(x, 470, 2.5) + 0.5 * r2.Band(x, 1100, 3) +
               0.3 * r3.Band(x, 2600, 3) + 0.08 * air.Band(rng.Noise(), 2500, 1);
    b[i] = static_cast<float>(Adsr(t, 0.14, 0.4, 0.8, gate, 0.2) * y);
  }
  return b;
}

// A flute: nearly a sine, with breath and a little chiff at the start.
Buffer Flute(Rng& rng, double hz, double gate) {
  Buffer b(Samples(gate + 0.1));
  Osc osc, vib;
  Svf breath, chiff;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    double f = hz * (1 + 0.003 * Smooth((t - 0.12) / 0.25) * vib.Sine(5));
    double p = osc.Step(f);
    double tone = std::sin(2 * kPi * p) + 0.16 * std::sin(4 * kPi * p) + 0.05 * std::sin(6 * kPi * p);
    float n = rng.Noise();
    // One noise value feeds both filters: the breath sits an octave above the note and follows it,
    // while the chiff stays at 3000 Hz and dies away within the first tenth of a second.
    tone += 0.3 * breath.Band(n, 2 * f, 2) + 0.6 * Perc(t, 0.004, 0.025) * chiff.Band(n, 3000, 1);
    b[i] = static_cast<float>(Adsr(t, 0.045, 0.2, 0.85, gate, 0.08) * tone);
  }
  return b;
}

// Two bursts 18 ms apart make the beads land twice. For the first 18 ms the second Perc is given a
// negative time, so this relies on Perc being silent before 0.
Buffer Shake(Rng& rng) {
  return FilteredNoise(rng, 0.12, Const(3600), 0.9,
                       [](double t) { return Perc(t, 0.007, 0.03) + 0.4 * Perc(t - 0.018, 0.003, 0.015); });
}

Buffer Stick(Rng& rng, double pitch) {
  // `pitch` scales all three partials alike, which keeps the wood's character: at 0.78 the main
  // one moves from 1650 to 1287 Hz. The click of noise below is not scaled.
  Buffer b = Strike({{1650 * pitch, 1.0, 0.05}, {3950 * pitch, 0.22, 0.014}, {640 * pitch, 0.25, 0.02}}, 0.25, 0.0005);
  Add(b, FilteredNoise(rng, 0.01, Const(2500), 1, [](double t) { return Perc(t, 0.0003, 0.0015); }), 0, 0.2);
  return b;
}

Buffer Kick(Rng& rng) {
  Buffer b(Samples(0.45));
  Osc osc;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // Falls from 125 Hz towards 50 Hz with a 28 ms time constant; the fast drop gives the punch
    // and the long decay carries the low tone.
    b[i] = Perc(t, 0.0015, 0.17) * osc.Sine(50 + 75 * std::exp(-t / 0.028));
  }
  Add(b, FilteredNoise(rng, 0.02, Const(1800), 0.7, [](double t) { return Perc(t, 0.0005, 0.004); }, Pass::Low), 0, 0.2);
  return b;
}

// A soft, brushy snare.
Buffer Snare(Rng& rng) {
  Buffer b = Strike({{185, 0.55, 0.05}, {330, 0.25, 0.03}}, 0.35, 0.001);
  Add(b, FilteredNoise(rng, 0.35, Const(2000), 0.6, [](double t) { return Perc(t, 0.0015, 0.085); }), 0, 0.7);
  return b;
}

Buffer Hat(Rng& rng) {
  return FilteredNoise(rng, 0.08, Const(7000), 0.8, [](double t) { return Perc(t, 0.0008, 0.018); });
}

// A soft mallet on wooden bars.
Buffer Mallet(double hz) {
  // Lower bars ring longer: 0.9 s at 440 Hz, half that at 1760 Hz. The clamp takes over below
  // about 182 Hz and above about 2900 Hz.
  double ring = std::clamp(0.9 * std::sqrt(440.0 / hz), 0.35, 1.4);
  std::vector<Mode> modes = {{hz, 1.0, ring}, {3.93 * hz, 0.1, ring * 0.18}};
  // The third partial is left out once it would reach 7000 Hz, which happens for notes above about
  // 760 Hz.
  if (9.2 * hz < 7000) modes.push_back({9.2 * hz, 0.02, ring * 0.06});
  // Five time constants bring the main partial below 1 %. At 440 Hz that is 4.5 s, far longer than
  // a beat, so notes overlap and callers must let the tail wrap round.
  return Strike(modes, ring * 5, 0.0015);
}

Buffer Celesta(double hz) { return Strike({{hz, 1.0, 0.9}, {2 * hz, 0.25, 0.35}, {3 * hz, 0.08, 0.15}}, 3.5, 0.001); }

Buffer PadNote(double hz, double gate) {
  Buffer b(Samples(gate + 0.6));
  Osc a, c;
  Svf lp;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // Two triangles, one tuned slightly up and one slightly down, drift against each other and
    // give a slow shimmer: about 1.1 beats a second at 220 Hz.
    float x = 0.5f * (a.Triangle(hz * 1.0025) + c.Triangle(hz / 1.0025));
    b[i] = static_cast<float>(Adsr(t, 0.35, 0.6, 0.8, gate, 0.6)) * lp.Low(x, 1500);
  }
  return b;
}

Buffer BassNote(double hz, double gate) {
  Buffer b(Samples(gate + 0.12));
  Osc osc;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    double p = osc.Step(hz);
    double v = std::sin(2 * kPi * p) + 0.25 * std::sin(4 * kPi * p) + 0.08 * std::sin(6 * kPi * p);
    b[i] = static_cast<float>(Adsr(t, 0.006, 0.3, 0.6, gate, 0.1) * v);
  }
  return b;
}

// --- the band: 4 bars of 4/4 at 100 beats a minute in C major, C | Am | F | G ---

constexpr double kBandBeat = 60.0 / 100;
constexpr int kBandBars = 4;
// 16 beats of 0.6 s make 9.6 s. Every band recipe must keep exactly this length, as main stops
// with an error when a loop's size differs.
constexpr double kBandSeconds = kBandBars * 4 * kBandBeat;
// Low to high: root, fifth, octave, tenth; the guitar's voicings.
constexpr double kBandChords[kBandBars][4] = {{48, 55, 60, 64}, {45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}};

// Start and length are in beats, so the same type serves both the band and the themes at their
// different tempos.
struct Note {
  double beat, beats, midi;
};

Buffer BandLoop() { return Buffer(Samples(kBandSeconds)); }
// The peak is left alone because main sets each loop's level from its RMS and then applies one
// gain to the whole band. The settings are shared, which puts all six instruments in the same
// room.
Finish BandFinish() { return {.lowpassHz = 9000, .reverb = 0.12, .roomSize = 0.6, .peakDb = std::nullopt}; }

}  // namespace

size_t BandLoopSamples() { return Samples(kBandSeconds); }

Buffer Guitar() {
  Rng rng(215);
  Buffer b = BandLoop();
  // Alternating bass under the upper strings, in eighths.
  const int pattern[8] = {0, 2, 3, 2, 1, 2, 3, 2};
  const double gains[8] = {0.95, 0.5, 0.6, 0.5, 0.8, 0.5, 0.6, 0.5};
  for (int bar = 0; bar < kBandBars; ++bar)
    for (int e = 0; e < 8; ++e) {
      double beat = bar * 4 + e * 0.5;
      // The first note of a bar is held for 2.4 s and the last for 0.3 s, so all strings stop
      // together at the bar line. Pluck's 80 ms fade then runs over into the next chord.
      double gate = (bar * 4 + 4 - beat) * kBandBeat;  // rings to the chord change
      AddWrapped(b, Pluck(rng, MidiToHz(kBandChords[bar][pattern[e]]), gate), beat * kBandBeat, gains[e]);
    }
  FinishLoop(b, BandFinish());
  return b;
}

Buffer Violin() {
  Rng rng(219);
  Buffer b = BandLoop();
  const Note line[] = {{0, 2, 64}, {2, 2, 67}, {4, 2, 69}, {6, 2, 72}, {8, 2, 72}, {10, 2, 69}, {12, 2, 71}, {14, 2, 67}};
  // A two-beat note is held for 1.15 s and its buffer lasts 1.37 s, while the next starts after
  // 1.2 s. The release therefore overlaps the next attack and the line sounds legato.
  for (const Note& n : line) AddWrapped(b, Bowed(rng, MidiToHz(n.midi), n.beats * kBandBeat - 0.05), n.beat * kBandBeat);
  FinishLoop(b, BandFinish());
  return b;
}

Buffer FluteTune() {
  Rng rng(214);
  Buffer b = BandLoop();
  const Note tune[] = {{0, 1, 72},  {1, 1, 76},  {2, 1, 79},  {3, 1, 76},  {4, 1, 81},  {5, 1, 79},
                       {6, 1, 76},  {7, 1, 72},  {8, 1, 77},  {9, 1, 81},  {10, 1, 79}, {11, 1, 77},
                       {12, 1, 74}, {13, 1, 71}, {14, 2, 74}};
  // A one-beat note is held for 0.5 s and Flute adds 0.1 s, which fills the beat exactly. Each
  // note has faded out before the next begins, as if tongued.
  for (const Note& n : tune) AddWrapped(b, Flute(rng, MidiToHz(n.midi), n.beats * kBandBeat - 0.1), n.beat * kBandBeat);
  FinishLoop(b, BandFinish());
  return b;
}

Buffer Maracas() {
  Rng rng(222);
  Buffer b = BandLoop();
  // Odd eighths are the louder ones, which puts the accent between the beats.
  for (int e = 0; e < kBandBars * 8; ++e) AddWrapped(b, Shake(rng), e * 0.5 * kBandBeat, e % 2 ? 1.0 : 0.55);
  FinishLoop(b, BandFinish());
  return b;
}

Buffer RhythmSticks() {
  Rng rng(230);
  Buffer b = BandLoop();
  // Three and two, in sixteenths: the high stick calls, the low one answers.
  for (int bar = 0; bar < kBandBars; ++bar) {
    // Positions are sixteenths within the bar, so hit 6 falls 1.5 beats in. The list is rebuilt
    // for each bar, so the pickup at 14 is heard only in the last one, leading back to the top.
    std::vector<int> hits = {0, 3, 6, 10, 12};
    if (bar == kBandBars - 1) hits.push_back(14);
    for (int s : hits) {
      bool high = s < 8 || s == 14;
      AddWrapped(b, Stick(rng, high ? 1.0 : 0.78), (bar * 4 + s * 0.25) * kBandBeat, s == 14 ? 0.6 : 1.0);
    }
  }
  FinishLoop(b, BandFinish());
  return b;
}

Buffer Drums() {
  Rng rng(203);
  Buffer b = BandLoop();
  for (int bar = 0; bar < kBandBars; ++bar) {
    double at = bar * 4 * kBandBeat;
    double eighth = kBandBeat / 2;
    // Steps are eighths: kicks fall on beats 1 and 3 and snares on 2 and 4. Every second bar gets
    // an extra, softer kick just after beat 3.
    for (int e : {0, 4}) AddWrapped(b, Kick(rng), at + e * eighth);
    if (bar % 2 == 1) AddWrapped(b, Kick(rng), at + 5 * eighth, 0.7);
    for (int e : {2, 6}) AddWrapped(b, Snare(rng), at + e * eighth, 0.8);
    for (int e = 0; e < 8; ++e) AddWrapped(b, Hat(rng), at + e * eighth, e % 2 ? 0.45 : 0.7);
    if (bar == kBandBars - 1) {  // a small fill into the top
      AddWrapped(b, Snare(rng), at + 7 * eighth, 0.3);
      // This hit starts at 9.45 s and lasts 0.35 s, so its tail crosses the seam and is carried
      // into the first beat by AddWrapped.
      AddWrapped(b, Snare(rng), at + 7.5 * eighth, 0.45);
    }
  }
  FinishLoop(b, BandFinish());
  return b;
}

// --- the themes: 8 bars of 4/4 at 96 beats a minute in F major, 20 s ---

namespace {

constexpr double kThemeBeat = 60.0 / 96;
constexpr double kThemeSeconds = 32 * kThemeBeat;

// Each chord has three pad notes and a bass root, all as MIDI numbers. The entries must follow on
// without gaps and add up to 32 beats, the length of the theme.
struct ThemeChord {
  double beat, beats;
  double pad[3];
  double bass;
};
// F | Dm | Bb | C | F | Dm | Gm C | F
constexpr ThemeChord kThemeChords[] = {
    {0, 4, {57, 60, 65}, 41},  {4, 4, {57, 62, 65}, 38},  {8, 4, {58, 62, 65}, 46},  {12, 4, {55, 60, 64}, 48},
    {16, 4, {57, 60, 65}, 41}, {20, 4, {57, 62, 65}, 38}, {24, 2, {55, 58, 62}, 43}, {26, 2, {55, 60, 64}, 48},
    {28, 4, {57, 60, 65}, 41}};
constexpr Note kThemeTune[] = {
    {0, 1, 69},  {1, 1, 72},    {2, 1.5, 77},  {3.5, 0.5, 76}, {4, 2, 74},  {6, 1, 69},  {7, 1, 65},
    {8, 1, 70},  {9, 1, 74},    {10, 1, 77},   {11, 1, 74},    {12, 3, 72}, {16, 1, 69}, {17, 1, 72},
    {18, 1, 77}, {19, 1, 81},   {20, 1.5, 79}, {21.5, 0.5, 77}, {22, 2, 74}, {24, 1, 70}, {25, 1, 74},
    {26, 1, 72}, {27, 1, 76},   {28, 2, 77}};

// The tune on mallets over soft chords and a round bass; `full` adds a second
// voice an octave up, a walking bass and light drums.
Buffer Theme(bool full) {
  Rng rng(full ? 523 : 505);
  Buffer b(Samples(kThemeSeconds));
  for (const Note& n : kThemeTune) {
    AddWrapped(b, Mallet(MidiToHz(n.midi)), n.beat * kThemeBeat, 0.9);
    if (full) AddWrapped(b, Celesta(MidiToHz(n.midi + 12)), n.beat * kThemeBeat, 0.16);
  }
  for (const ThemeChord& c : kThemeChords) {
    // A four-beat chord is held for 2.4 s and PadNote adds a 0.6 s release, so each chord melts
    // into the next for half a second. The last one wraps into the first.
    double gate = c.beats * kThemeBeat - 0.1;
    for (double m : c.pad) AddWrapped(b, PadNote(MidiToHz(m), gate), c.beat * kThemeBeat, 0.22);
    if (full) {
      // The walking bass plays root, root, fifth and octave, one step a beat. A two-beat chord
      // gets only the first two, both on the root.
      const double steps[4] = {0, 0, 7, 12};
      for (int q = 0; q < c.beats; ++q)
        AddWrapped(b, BassNote(MidiToHz(c.bass + steps[q % 4]), kThemeBeat * 0.8), (c.beat + q) * kThemeBeat, 0.5);
    } else {
      // One bass note for every two beats: the root, then the fifth 7 semitones up. A two-beat
      // chord has the root alone. The step keeps growing by 7, so a chord longer than four beats
      // would leave the chord's notes.
      for (int h = 0; h < c.beats / 2; ++h)
        AddWrapped(b, BassNote(MidiToHz(c.bass + 7 * h), 2 * kThemeBeat - 0.15), (c.beat + 2 * h) * kThemeBeat, 0.5);
    }
  }
  if (full) {
    // Kick on the even beats, snare on the odd ones and a shake halfway between each pair, all
    // kept well below the tune.
    for (int beat = 0; beat < 32; ++beat) {
      double at = beat * kThemeBeat;
      if (beat % 2 == 0) AddWrapped(b, Kick(rng), at, 0.4);
      if (beat % 2 == 1) AddWrapped(b, Snare(rng), at, 0.22);
      AddWrapped(b, Shake(rng), at + kThemeBeat / 2, 0.18);
    }
  }
  // Unlike the band loops, a theme plays by itself, so the default peak of -3 dB is kept and the
  // gains above matter only relative to one another.
  FinishLoop(b, {.lowpassHz = 8500, .reverb = 0.18, .roomSize = 0.75});
  return b;
}

}  // namespace

Buffer MainTheme() { return Theme(false); }
Buffer MasteredTheme() { return Theme(true); }

}  // namespace synth
