// The sound effects: short, soft, friendly. Each recipe seeds its own noise.
#include <algorithm>

#include "recipes.h"

namespace synth {
namespace {

// Wraps Perc as a Curve for FilteredNoise. The capture is by value, so the curve stays valid after
// this call returns.
Curve Decay(double attack, double decay) {
  return [=](double t) { return Perc(t, attack, decay); };
}

// Short grains of filtered noise scattered over [from, to): crackle, crunch, rustle.
void Crackle(Buffer& out, Rng& rng, double from, double to, const Curve& perSecond, double hz, double q, double gain) {
  for (double t = from; t < to;) {
    // Draws the gap to the next grain from an exponential distribution, which scatters grains
    // irregularly around the wanted density. With a draw of 0.5 at 300 grains a second the gap is
    // 0.693 / 300, about 2.3 ms. Uniform stays below 1, so the logarithm is finite, and the floor
    // of 1.0 keeps a rate near zero from giving an endless or negative gap. The curve is given the
    // time since `from`, not the position in the buffer.
    t += -std::log(1 - rng.Uniform()) / std::max(perSecond(t - from), 1.0);
    if (t >= to) break;
    double length = rng.Range(0.002, 0.006);
    // Four time constants of the decay bring the envelope down to about 2 %, so the grain can stop
    // there without an audible edge.
    Buffer grain = FilteredNoise(rng, length * 4, Const(hz * rng.Range(0.7, 1.4)), q, Decay(0.0004, length));
    Add(out, grain, t, gain * rng.Range(0.3, 1.0));
  }
}

// Adds to b[begin, end) sample by sample; `step(t, noise1, noise2)` gives each
// sample. With `cyclic` the step runs twice round (the noise drawn once) and
// only the second pass is kept: its filters come round warm, so a loop has no seam.
template <typename StepFn>
void Render(Buffer& b, Rng& rng, size_t begin, size_t end, bool cyclic, StepFn step) {
  // The range is clamped to the buffer because the loop below writes without checks. An empty
  // range returns before any noise is drawn and so leaves `rng` untouched.
  end = std::min(end, b.size());
  if (begin >= end) return;
  size_t n = end - begin;
  std::vector<float> noise(2 * n);
  // The noise is drawn up front, two values a sample, so that both passes of a cyclic run hear
  // exactly the same input. Drawing inside the loop would give the second pass different noise,
  // and its start would no longer follow on from the first pass's end.
  for (float& v : noise) v = rng.Noise();
  for (int pass = cyclic ? 0 : 1; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) {
      // Time counts from `begin` and restarts with each pass. The step is called in the discarded
      // pass too, since that is what warms its filters, so whatever state it needs must live
      // outside the lambda and be captured by reference.
      float v = step(TimeOf(i), noise[2 * i], noise[2 * i + 1]);
      if (pass == 1) b[begin + i] += v;
    }
}

// Takes the buffer by value because finishing changes it and may lengthen it. Unless the caller
// sets another peak, the result is normalised to -3 dB, so the gains inside a recipe set only the
// balance between its layers, not the final loudness.
Buffer Finished(Buffer b, Finish f = {}) {
  FinishOneShot(b, f);
  return b;
}

// A soft low landing: a falling sine with a puff of low noise.
Buffer Thud(Rng& rng, double seconds, double lowHz, double highHz, double decay) {
  Buffer b(Samples(seconds));
  Osc osc;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // The pitch starts at highHz and closes in on lowHz with a time constant of 20 ms. From 150 to
    // 70 Hz, it stands at 70 + 80 * 0.37, about 99 Hz, after 20 ms. Osc carries the phase through
    // the fall, so the sweep has no jumps.
    b[i] = Perc(t, 0.002, decay) * osc.Sine(lowHz + (highHz - lowHz) * std::exp(-t / 0.02));
  }
  Add(b, FilteredNoise(rng, 0.08, Const(500), 0.7, Decay(0.001, 0.018), Pass::Low), 0, 0.5);
  return b;
}

// Paper moving through the air: a noise band sweeping between two pitches.
Buffer Swish(Rng& rng, double seconds, double fromHz, double toHz, double attack, double decay, double q = 1.2) {
  // The sweep arrives at toHz two decay constants after the attack, when the envelope is down to
  // about 14 %, so nearly all of the pitch movement is heard. With attack 0.04 and decay 0.12 that
  // is at 0.28 s. A fromHz above toHz simply sweeps downwards.
  return FilteredNoise(
      rng, seconds, [=](double t) { return fromHz + (toHz - fromHz) * Smooth(t / (attack + 2 * decay)); }, q,
      Decay(attack, decay));
}

}  // namespace

Buffer WoodenClick() {
  Rng rng(101);
  // Each mode is frequency, amplitude and decay time. The higher partials die sooner, so the click
  // starts bright and ends on the 820 Hz tone.
  Buffer b = Strike({{820, 1.0, 0.045}, {2080, 0.45, 0.018}, {3350, 0.15, 0.008}}, 0.3);
  Add(b, FilteredNoise(rng, 0.02, Const(2200), 1.0, Decay(0.0005, 0.003)), 0, 0.3);
  return Finished(b);
}

// A camera's shutter: the blades open with a bright tick, a short whirr of the spring,
// and shut with a second, lower tick.
Buffer Shutter() {
  Rng rng(140);
  Buffer b(Samples(0.3));
  Add(b, Strike({{2600, 1.0, 0.012}, {5200, 0.35, 0.006}}, 0.05, 0.0003), 0, 0.8);
  Add(b, FilteredNoise(rng, 0.02, Const(4000), 1.2, Decay(0.0003, 0.004)), 0, 0.6);
  Add(b, FilteredNoise(rng, 0.07, Const(1800), 2.0, Decay(0.004, 0.03)), 0.012, 0.25);
  // The second tick and the noise burst after it share the start time 0.085; move them together or
  // the one tick splits into two.
  Add(b, Strike({{1500, 1.0, 0.018}, {3100, 0.4, 0.008}}, 0.08, 0.0003), 0.085, 0.7);
  Add(b, FilteredNoise(rng, 0.025, Const(2600), 1.2, Decay(0.0003, 0.006)), 0.085, 0.45);
  return Finished(b);
}

Buffer NetSwish() {
  Rng rng(102);
  // Swish supplies the whole 0.7 s buffer, and the grains are then added into it, so this length
  // also limits how late a grain may sound.
  Buffer b = Swish(rng, 0.7, 1100, 2600, 0.04, 0.12);
  // The net's strings brushing the ball: a flutter of grains on top.
  Crackle(b, rng, 0.02, 0.3, [](double t) { return 300 * std::exp(-t / 0.12); }, 3000, 1.5, 0.35);
  return Finished(b);
}

Buffer BasketballBounce() {
  Rng rng(103);
  Buffer b(Samples(0.45));
  Osc body, ring;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // The body drops from 157 Hz towards 62 Hz while the ring stays at 318 Hz. Each needs its own
    // Osc, because every Sine call advances that oscillator by one sample.
    b[i] = Perc(t, 0.0015, 0.11) * body.Sine(62 + 95 * std::exp(-t / 0.022)) +
           0.16f * Perc(t, 0.002, 0.07) * ring.Sine(318);  // the hollow ball rings a little
  }
  Add(b, FilteredNoise(rng, 0.05, Const(1200), 0.7, Decay(0.0005, 0.008), Pass::Low), 0, 0.4);
  return Finished(b);
}

Buffer KnifeCut() {
  Rng rng(104);
  // The sweep is complete at 0.012 + 2 * 0.035 = 0.082 s, just before the board is struck at 0.085
  // s. Changing the attack or decay here means moving the strike as well.
  Buffer b = Swish(rng, 0.35, 3200, 1700, 0.012, 0.035, 1.5);
  Add(b, Strike({{610, 1.0, 0.03}, {1450, 0.4, 0.014}}, 0.2), 0.085, 0.55);  // the board
  return Finished(b);
}

Buffer BinBonk() {
  Rng rng(106);
  // The partials are not whole multiples of 162 Hz (410 is about 2.5 times it), which makes this a
  // knock on a hollow body rather than a musical note.
  Buffer b = Strike({{162, 1.0, 0.12}, {410, 0.55, 0.07}, {790, 0.28, 0.04}, {1310, 0.12, 0.02}}, 0.5, 0.002);
  Add(b, FilteredNoise(rng, 0.03, Const(1500), 0.8, Decay(0.0005, 0.006)), 0, 0.3);
  return Finished(b);
}

Buffer BinOpen() {
  Rng rng(107);
  Buffer b(Samples(0.6));
  Add(b, Swish(rng, 0.3, 400, 900, 0.05, 0.06, 0.9), 0, 0.5);
  // The hinge: a small rising squeak, rounded, with a faint creak in it.
  Osc osc, creak;
  // Writes straight into `b`, so this length must not exceed the buffer's 0.6 s.
  for (size_t i = 0; i < Samples(0.3); ++i) {
    double t = TimeOf(i);
    double hz = 520 + 260 * Smooth(t / 0.25);
    double wobble = 1 + 0.25 * creak.Sine(31);
    // The oscillator is stepped once and its phase used for both the tone and its octave. That
    // keeps the two locked together; a second Step in the same sample would double the pitch.
    double p = osc.Step(hz);
    double tone = std::sin(2 * kPi * p) + 0.3 * std::sin(4 * kPi * p);
    // The gate of 0.2 and release of 0.08 bring the squeak to zero at 0.28 s, the moment the lid
    // is struck below. It is added with += because the swish is already in the buffer.
    b[i] += static_cast<float>(0.3 * Adsr(t, 0.04, 0.1, 0.7, 0.2, 0.08) * wobble * tone);
  }
  Add(b, Strike({{300, 1.0, 0.05}, {905, 0.5, 0.022}}, 0.25, 0.001), 0.28, 0.5);  // the lid tips back
  return Finished(b);
}

Buffer BinClose() {
  Rng rng(108);
  Buffer b(Samples(0.5));
  // The opening swish run backwards in pitch, 900 down to 400 Hz. Its sweep ends at 0.12 s,
  // shortly before the lid lands at 0.14 s.
  Add(b, Swish(rng, 0.2, 900, 400, 0.04, 0.04, 0.9), 0, 0.45);
  Add(b, Strike({{140, 1.0, 0.1}, {380, 0.5, 0.06}, {820, 0.25, 0.03}}, 0.35, 0.0015), 0.14);
  Add(b, FilteredNoise(rng, 0.03, Const(1200), 0.8, Decay(0.0005, 0.006)), 0.14, 0.35);
  return Finished(b);
}

Buffer GlobeTurn() {
  Rng rng(109);
  const double seconds = 2.4;  // three swells a loop
  Buffer b(Samples(seconds));
  Svf f;
  Render(b, rng, 0, b.size(), true, [&](double t, float noise, float) {
    // The squared sine repeats every 0.8 s, so exactly three swells fit into 2.4 s and the level
    // and pitch at the end match those at the start. A number of swells that is not whole would
    // leave a step at the seam.
    double swell = std::sin(kPi * 3 * t / seconds);
    swell *= swell;
    // The swell moves pitch and loudness together: from 480 Hz at a gain of 0.45 in the troughs to
    // 1000 Hz at full gain on the crests.
    return f.Band(noise, 480 + 520 * swell, 1.3) * static_cast<float>(0.45 + 0.55 * swell);
  });
  FinishLoop(b, {.lowpassHz = 6000});
  return b;
}

Buffer ButtonClick() {
  Buffer b(Samples(0.2));
  Osc osc;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // The pitch slips from 1050 to 900 Hz within a few hundredths of a second, while the 25 ms
    // decay keeps the tone to a short blip.
    b[i] = Perc(t, 0.001, 0.025) * osc.Sine(900 + 150 * std::exp(-t / 0.01));
  }
  Add(b, Strike({{2600, 0.2, 0.008}, {310, 0.3, 0.02}}, 0.1), 0);
  return Finished(b);
}

Buffer LightSwitch() {
  Rng rng(111);
  Buffer b(Samples(0.18));
  Add(b, Strike({{1800, 0.5, 0.006}, {4100, 0.15, 0.003}}, 0.05, 0.0005), 0);
  Add(b, FilteredNoise(rng, 0.01, Const(2500), 1, Decay(0.0003, 0.002)), 0, 0.2);
  // The second contact comes 28 ms after the first, lower and louder and with an extra partial at
  // 420 Hz, so the pair is heard as one switch going over.
  Add(b, Strike({{1200, 0.8, 0.012}, {2900, 0.3, 0.005}, {420, 0.5, 0.02}}, 0.12, 0.0005), 0.028);
  Add(b, FilteredNoise(rng, 0.015, Const(1800), 1, Decay(0.0003, 0.003)), 0.028, 0.3);
  return Finished(b);
}

Buffer ButtonPop() {
  Buffer b(Samples(0.25));
  Osc osc;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // The pitch rises from 420 to 980 Hz in 60 ms, about as long as the 50 ms decay, so the rise
    // is heard before the tone fades.
    b[i] = Perc(t, 0.002, 0.05) * osc.Sine(420 + 560 * Smooth(t / 0.06));
  }
  return Finished(b);
}

Buffer AlphabetPlink() {
  Buffer b(Samples(1.3));
  const double notes[] = {72, 76, 79, 84};  // C E G C, rising
  for (int n = 0; n < 4; ++n) {
    double hz = MidiToHz(notes[n]);
    double ring = n == 3 ? 0.5 : 0.3;
    // Each note is shortened by its own delay, so all four end together at 1.3 s. The last starts
    // at 0.27 s, lasts 1.03 s and has the longer ring, which lets it carry the ending.
    Buffer tone = Strike({{hz, 1.0, ring}, {2 * hz, 0.22, ring * 0.35}, {4 * hz, 0.06, ring * 0.12}}, 1.3 - 0.09 * n, 0.002);
    Add(b, tone, 0.09 * n, n == 3 ? 1.0 : 0.8);
  }
  return Finished(b, {.reverb = 0.25});
}

Buffer SlideWhistle() {
  Rng rng(116);
  const double seconds = 1.2;
  Buffer b(Samples(seconds));
  Osc osc, vib;
  Svf breath;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // Glides by ratio rather than by hertz, so the fall sounds even to the ear: halfway along the
    // curve the pitch is the geometric mean of 1050 and 380, about 632 Hz, not 715. The last
    // factor is a vibrato of 1.2 % at 6 Hz.
    double hz = 1050 * std::pow(380.0 / 1050, Smooth(t / 0.95)) * (1 + 0.012 * vib.Sine(6));
    double p = osc.Step(hz);
    double tone = std::sin(2 * kPi * p) + 0.12 * std::sin(4 * kPi * p);
    // The breath filter follows the gliding pitch with a narrow band, so the noise sounds as part
    // of the note and not as a separate hiss.
    tone += 0.5 * breath.Band(rng.Noise(), hz, 6);
    b[i] = static_cast<float>(Adsr(t, 0.06, 0.3, 0.85, seconds - 0.2, 0.18) * tone);
  }
  Add(b, FilteredNoise(rng, seconds, Const(700), 0.7, [&](double t) { return 0.12 * Adsr(t, 0.2, 0.4, 0.6, 0.8, 0.3); },
                       Pass::Low), 0);
  return Finished(b, {.reverb = 0.12});
}

Buffer GoatBleat() {
  Rng rng(117);
  const double seconds = 0.95;
  Buffer b(Samples(seconds));
  Osc voice, wobble;
  Svf f1, f2, f3, nasal;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // The bleat's shake: pitch and loudness tremble together, a little faster towards the end.
    double shake = wobble.Sine(7 + 2 * t);
    // An arch of 30 Hz peaks at 0.35 s, then the pitch sags by 40 Hz between 0.5 and 0.9 s. The
    // min holds the sine at its zero after 0.7 s; without it the arch would swing negative.
    double hz = (375 + 30 * std::sin(kPi * std::min(t / 0.7, 1.0)) - 40 * Smooth((t - 0.5) / 0.4)) * (1 + 0.045 * shake);
    float x = voice.Saw(hz) + 0.05f * rng.Noise();
    // "m" opening into "eh": a closed, nasal start, then the vowel's three formants.
    double open = Smooth((t - 0.03) / 0.1);
    // Every resonance has its own Svf because the filter keeps state between samples. All of them
    // run from the first sample, even while `open` is still 0, so the vowel fades in from filters
    // that are already sounding.
    double vowel = f1.Band(x, 620, 5) + 0.7 * f2.Band(x, 1750, 7) + 0.35 * f3.Band(x, 2550, 9);
    double closed = nasal.Low(x, 350, 1.2);
    double level = Adsr(t, 0.05, 0.25, 0.8, seconds - 0.22, 0.2) * (0.68 + 0.32 * shake);
    b[i] = static_cast<float>(level * (open * vowel + (1 - open) * 0.6 * closed));
  }
  return Finished(b, {.reverb = 0.08});
}

Buffer GoatEating() {
  Rng rng(118);
  Buffer b(Samples(1.0));
  for (double at : {0.0, 0.3, 0.62}) {
    // The grain rate falls from 900 a second to about 67 by the end of each 0.13 s bite, so every
    // crunch is dense at first and then crumbles.
    Crackle(b, rng, at, at + 0.13, [](double t) { return 900 * std::exp(-t / 0.05); }, 1300, 0.9, 0.8);
    Add(b, Strike({{150, 0.5, 0.04}}, 0.15, 0.004), at);
  }
  return Finished(b);
}

Buffer BookOpen() {
  Rng rng(120);
  Buffer b(Samples(0.6));
  Add(b, Swish(rng, 0.35, 800, 3000, 0.09, 0.05), 0, 1.0);
  // Starts after the swish has finished its sweep at 0.19 s, and ends at 0.53 s, inside the
  // buffer.
  Add(b, Thud(rng, 0.25, 90, 190, 0.05), 0.28, 0.6);  // the cover lands
  return Finished(b);
}

Buffer BookDrawn() {
  Rng rng(121);
  Buffer b(Samples(0.55));
  Svf f, flutter;
  for (size_t i = 0; i < Samples(0.4); ++i) {
    double t = TimeOf(i);
    // Noise low-passed at 40 Hz wanders slowly, and its absolute value turns that into a changing
    // roughness. The 0.6 is a floor that keeps the slide from dropping out between rough spots.
    double grain = 0.6 + 0.8 * std::abs(flutter.Low(rng.Noise(), 40, 0.7)) * 4;  // paper on wood, unevenly
    b[i] = f.Low(rng.Noise(), 1500, 0.8) * static_cast<float>(Adsr(t, 0.25, 0.1, 0.9, 0.33, 0.06) * grain);
  }
  Add(b, Strike({{700, 1.0, 0.03}, {1650, 0.35, 0.012}}, 0.15), 0.38, 0.5);
  return Finished(b);
}

Buffer FruitBite() {
  Rng rng(124);
  Buffer b(Samples(0.65));
  Crackle(b, rng, 0, 0.16, [](double t) { return 1800 * std::exp(-t / 0.06); }, 2200, 1.2, 0.9);
  Add(b, FilteredNoise(rng, 0.2, Const(700), 1.2, Decay(0.004, 0.05)), 0, 0.5);  // juicy
  // A second, thinner and lower burst after a pause, like the chew that follows the bite.
  Crackle(b, rng, 0.36, 0.46, [](double t) { return 900 * std::exp(-t / 0.04); }, 1800, 1.2, 0.5);
  return Finished(b, {.lowpassHz = 6500});
}

// A child's chewing: three soft, muffled munches.
Buffer Chewing() {
  Rng rng(141);
  Buffer b(Samples(0.9));
  for (int i = 0; i < 3; ++i) {
    // Munches start at 0.05, 0.33 and 0.61 s; the last one's noise ends at 0.77 s, within the
    // buffer.
    const double at = 0.05 + 0.28 * i;
    Add(b, FilteredNoise(rng, 0.16, Const(500), 1.0, Decay(0.01, 0.05)), at, 0.45);
    Crackle(b, rng, at, at + 0.08, [](double t) { return 500 * std::exp(-t / 0.04); }, 1200, 1.0, 0.25);
  }
  return Finished(b, {.lowpassHz = 2500});
}

Buffer PropLanding() {
  Rng rng(125);
  Buffer b = Thud(rng, 0.3, 70, 150, 0.07);
  Add(b, Strike({{350, 0.2, 0.03}}, 0.1), 0);
  return Finished(b);
}

Buffer GrassPull() {
  Rng rng(126);
  Buffer b(Samples(0.6));
  // Density climbs from 120 to 620 grains a second at 0.16 s and returns to 120 at 0.32 s, where
  // the pop is placed. The noise below is released to zero at the same moment.
  Crackle(b, rng, 0, 0.32, [](double t) { return 120 + 500 * std::sin(kPi * t / 0.32); }, 2600, 1.0, 0.6);
  Add(b, FilteredNoise(rng, 0.34, Const(3000), 0.8, [](double t) { return 0.15 * Adsr(t, 0.1, 0.1, 0.8, 0.24, 0.08); }), 0);
  Add(b, Strike({{500, 1.0, 0.03}, {1300, 0.4, 0.012}}, 0.2, 0.001), 0.32, 0.6);  // free: a little pop
  Add(b, FilteredNoise(rng, 0.03, Const(1500), 0.8, Decay(0.0005, 0.006)), 0.32, 0.3);
  return Finished(b, {.lowpassHz = 7000});
}

Buffer ToySqueak() {
  const double seconds = 0.4;
  Buffer b(Samples(seconds));
  Osc osc, rough;
  Svf formant, soft;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // Up from 880 to 1240 Hz at 0.15 s and back by 0.3 s, where the min holds it. The 40 Hz wobble
    // of 25 Hz either way is fast enough to be heard as roughness rather than vibrato.
    double hz = 880 + 360 * std::sin(kPi * std::min(t / 0.3, 1.0)) + 25 * rough.Sine(40);
    float x = osc.Saw(hz);
    double y = 0.7 * formant.Band(x, 1750, 3) + 0.5 * soft.Low(x, 1300, 0.8);
    b[i] = static_cast<float>(Adsr(t, 0.02, 0.1, 0.8, seconds - 0.1, 0.08) * y);
  }
  return Finished(b);
}

Buffer PaperRoll() {
  Rng rng(128);
  const double seconds = 1.0;
  Buffer b(Samples(seconds));
  Svf f;
  Osc turn;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    double flap = 0.75 + 0.25 * turn.Sine(12 - 5 * t);  // the roll turning, slowing down
    // The flap only scales the level between half and full, so the rustle pulses without stopping.
    // The envelope reaches zero at 0.95 s.
    b[i] = f.Band(rng.Noise(), 2000, 0.7) * static_cast<float>(0.35 * flap * Adsr(t, 0.05, 0.3, 0.8, seconds - 0.3, 0.25));
  }
  Crackle(b, rng, 0.02, seconds - 0.2, Const(70), 2600, 1.2, 0.6);
  Add(b, Thud(rng, 0.2, 110, 200, 0.04), seconds - 0.22, 0.3);  // the end flops down
  return Finished(b, {.lowpassHz = 7000});
}

namespace {
// Water on the move: a bubbling bed with bubbles popping out of it.
void Water(Buffer& b, Rng& rng, bool wrap, double from, double to, double bubblesPerSecond, double lowHz, double highHz,
           double bedGain) {
  Svf bed, wobble;
  Render(b, rng, Samples(from), Samples(to), wrap, [&](double, float n1, float n2) {
    // One noise stream drives this slow swelling and the other is what is heard, so the loudness
    // does not follow the audible noise itself. The level never falls below 0.6 of bedGain.
    double w = 0.6 + 3 * std::abs(wobble.Low(n1, 25, 0.7));
    return static_cast<float>(bedGain * w) * bed.Band(n2, 900, 0.6);
  });
  for (double t = from; t < to;) {
    // The same random spacing as in Crackle but at a constant rate and with no floor, so
    // bubblesPerSecond must be above zero. At 22 a second, three seconds hold about 66 bubbles.
    t += -std::log(1 - rng.Uniform()) / bubblesPerSecond;
    if (t >= to) break;
    Buffer bubble = Bubble(rng.Range(lowHz, highHz), rng.Range(0.015, 0.05), rng.Range(0.4, 1.2));
    double gain = rng.Range(0.25, 0.7);
    // In a loop, a bubble that starts near the end rings on into the beginning; with plain Add its
    // tail would be cut at the seam.
    if (wrap) {
      AddWrapped(b, bubble, t, gain);
    } else {
      Add(b, bubble, t, gain);
    }
  }
}
}  // namespace

Buffer Pouring() {
  Rng rng(129);
  Buffer b(Samples(3.0));
  // The water must span the whole buffer here, because the bed is made seamless over its own range
  // only.
  Water(b, rng, true, 0, 3.0, 22, 280, 700, 0.5);
  FinishLoop(b, {.lowpassHz = 7000, .reverb = 0.1});
  return b;
}

Buffer ClockTick() {
  Rng rng(131);
  Buffer b = Strike({{1850, 1.0, 0.008}, {3200, 0.3, 0.004}, {950, 0.45, 0.012}}, 0.12, 0.0004);
  Add(b, FilteredNoise(rng, 0.01, Const(2500), 1, Decay(0.0003, 0.0015)), 0, 0.25);
  return Finished(b, {.lowpassHz = 7000});
}

Buffer SwingWhoosh() {
  Rng rng(132);
  Buffer b(Samples(1.3));
  // Forth and back: two passing whooshes, the second one farther away.
  for (int pass = 0; pass < 2; ++pass) {
    // The squared sine is zero at both ends, so the second whoosh can start at 0.62 s exactly
    // where the first stops. Pitch and loudness both peak halfway, at 750 Hz.
    Buffer whoosh = FilteredNoise(
        rng, 0.62, [](double t) { return 300 + 450 * std::sin(kPi * t / 0.62); }, 1.1,
        [](double t) { return std::pow(std::sin(kPi * t / 0.62), 2); });
    Add(b, whoosh, pass * 0.62, pass ? 0.55 : 1.0);
  }
  return Finished(b);
}

Buffer WaterPoured() {
  Rng rng(133);
  const double seconds = 1.5;
  Buffer b(Samples(seconds));
  Water(b, rng, false, 0, 1.15, 18, 350, 800, 0.6);
  // The envelope closes at 1.0 + 0.15 = 1.15 s, where the water stops, and silences any bubble
  // still ringing. The drips must be added after this step, or they would be multiplied by zero.
  for (size_t i = 0; i < b.size(); ++i) b[i] *= static_cast<float>(Adsr(TimeOf(i), 0.08, 0.3, 0.9, 1.0, 0.15));
  for (double at : {1.2, 1.31, 1.38}) Add(b, Bubble(rng.Range(700, 950), 0.03, 0.8), at, 0.4);  // last drips
  return Finished(b, {.reverb = 0.1});
}

Buffer DrinkGulp() {
  Rng rng(134);
  Buffer b(Samples(0.8));
  for (double at : {0.03, 0.4}) {
    Buffer gulp(Samples(0.18));
    Osc osc;
    for (size_t i = 0; i < gulp.size(); ++i) {
      double t = TimeOf(i);
      // The pitch rises from 240 to 540 Hz in 50 ms, and the thud below comes in just as the rise
      // ends. Each gulp has a fresh oscillator, so both start from the same phase.
      gulp[i] = Perc(t, 0.004, 0.045) * osc.Sine(240 + 300 * Smooth(t / 0.05));
    }
    Add(b, gulp, at);
    Add(b, Thud(rng, 0.12, 90, 130, 0.03), at + 0.05, 0.4);
  }
  return Finished(b);
}

Buffer WateringCan() {
  Rng rng(135);
  const double seconds = 2.0;
  Buffer b(Samples(seconds));
  Svf hiss, wobble;
  Render(b, rng, 0, b.size(), true, [&](double, float n1, float n2) {
    double w = 0.7 + 2 * std::abs(wobble.Low(n1, 8, 0.7));
    return 0.12f * static_cast<float>(w) * hiss.Band(n2, 3800, 0.5);
  });
  for (double t = 0; t < seconds;) {
    t += -std::log(1 - rng.Uniform()) / 80;
    // There is no check between the step and this call, so the last bubble may start past 2.0 s.
    // AddWrapped brings it round to the start of the loop.
    AddWrapped(b, Bubble(rng.Range(1200, 2800), rng.Range(0.008, 0.022), rng.Range(0.2, 0.6)), t, rng.Range(0.1, 0.35));
  }
  FinishLoop(b, {.lowpassHz = 8000, .reverb = 0.08});
  return b;
}

Buffer SeesawBonk() {
  Rng rng(136);
  Buffer b = Strike({{190, 1.0, 0.12}, {520, 0.5, 0.06}, {1150, 0.2, 0.025}}, 0.6, 0.0015);
  Add(b, Thud(rng, 0.2, 70, 120, 0.05), 0, 0.5);
  return Finished(b, {.reverb = 0.08});
}

Buffer CalendarPage() {
  Rng rng(137);
  Buffer b = Swish(rng, 0.4, 1200, 3400, 0.015, 0.06);
  Add(b, Thud(rng, 0.15, 180, 260, 0.03), 0.1, 0.25);
  return Finished(b);
}

Buffer BallBoing() {
  Rng rng(138);
  Buffer b(Samples(0.45));
  Osc osc, wobble;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = TimeOf(i);
    // The pitch drops from 275 towards 205 Hz while a 16 Hz wobble of 4 % fades out with a 0.1 s
    // time constant, so the springiness is strongest at the impact.
    double hz = (205 + 70 * std::exp(-t / 0.04)) * (1 + 0.04 * std::exp(-t / 0.1) * wobble.Sine(16));
    b[i] = Perc(t, 0.002, 0.12) * osc.Sine(hz);
  }
  Add(b, Thud(rng, 0.15, 80, 140, 0.03), 0, 0.5);
  return Finished(b);
}

Buffer FeedPellets() {
  Rng rng(139);
  const double seconds = 2.0;
  Buffer b(Samples(seconds));
  for (double t = 0; t < seconds;) {  // pellets ticking out of the tin
    t += -std::log(1 - rng.Uniform()) / 55;
    // Drawn into a variable because both partials need the same pitch: the second is always 2.3
    // times the first, an uneven ratio that gives a dry tick.
    double hz = rng.Range(1500, 2600);
    AddWrapped(b, Strike({{hz, 1.0, rng.Range(0.003, 0.006)}, {hz * 2.3, 0.2, 0.002}}, 0.03, 0.0004), t,
               rng.Range(0.15, 0.4));
  }
  for (double t = 0; t < seconds;) {  // and landing in the water
    t += -std::log(1 - rng.Uniform()) / 14;
    AddWrapped(b, Bubble(rng.Range(600, 1200), rng.Range(0.01, 0.02), 0.8), t, rng.Range(0.2, 0.45));
  }
  FinishLoop(b, {.lowpassHz = 6000, .reverb = 0.06});
  return b;
}

}  // namespace synth
