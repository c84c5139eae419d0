#pragma once
// A small particle system: particles leave the object at a rate, fly straight with
// gravity, change size and colour over their life, and die. Enough for water drops,
// fish food and music notes. Simulated in Update with the scaled frame time and the
// game's random source, so a seeded run repeats.

#include <vector>

#include "engine/core/component.h"
#include "engine/render/render_kind.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

enum class ParticleSimulationSpace { World, Local };

struct Particle {
  Vector2 position;  // world (or local, in Local space) units
  Vector2 velocity;  // units per second
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public ComponentBase<ParticleSystem> {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";
  static constexpr uint8_t kKindTag = kind::kParticleSystem;

  bool playOnAwake = true;
  bool looping = true;
  float duration = 5;          // seconds of emission when not looping
  float emissionRate = 10;     // particles per second
  int maxParticles = 200;
  float startLifetime = 1;     // seconds
  float startSpeed = 2;        // units per second
  float direction = 90;        // degrees, counter-clockwise from +x in the object's frame
  float spread = 30;           // degrees: each particle leaves within direction +- spread / 2
  Vector2 gravity{0, 0};       // units per second squared, world axes
  float startSize = 0.2f;      // world units (the sprite's height; its width keeps the aspect)
  float endSize = -1;          // size at the end of life; negative: the start size
  Color startColor;
  Color endColor{1, 1, 1, -1}; // colour at the end of life; negative alpha: the start colour
  Sprite sprite;               // empty: a round dot
  int sortingOrder = 0;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;

  // Starts emitting (from the beginning of the duration).
  void Play();
  // Stops emitting; particles in the air live on unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Sends `count` particles at once, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Advances by `dt` seconds (Update calls it with the frame time).
  void Simulate(float dt);

  // Size and colour of a particle now.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

  void Awake() override;
  void Update() override;

 private:
  void Spawn();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float elapsed_ = 0;
  float owed_ = 0;  // fractional particles carried to the next frame
};

}  // namespace engine
