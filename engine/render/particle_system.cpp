/*
 * Moves, ages and emits particles. Update feeds the frame time to Simulate, which advances the
 * living ones, removes the expired and then emits, so new particles start unmoved at age 0.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"

namespace engine {

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0;
  owed_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  owed_ = 0;
  if (clear) particles_.clear();
}

void ParticleSystem::Spawn() {
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  Particle p;
  float angle = direction + Random::Range(-spread * 0.5f, spread * 0.5f);
  Vector2 dir{std::cos(angle * kDeg2Rad), std::sin(angle * kDeg2Rad)};
  // Kept above zero because SizeOf and ColorOf divide by it.
  p.lifetime = startLifetime > 0 ? startLifetime : 0.0001f;
  if (simulationSpace == ParticleSimulationSpace::World && gameObject()) {
    Matrix4x4 m = gameObject()->localToWorldMatrix();
    p.position = m.MultiplyPoint({0, 0, 0}).xy();
    Vector2 d = m.MultiplyVector(dir).xy();
    float len = d.Magnitude();
    // Normalised so the object's scale does not change the speed; a scale near zero keeps the
    // unturned direction.
    dir = len > 1e-6f ? d / len : dir;
  }
  p.velocity = dir * startSpeed;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
  // Written this way round, the test also turns away NaN.
  if (!(dt > 0) || (!playing_ && particles_.empty())) return;  // most systems rest most of the time
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  float active = dt;
  if (!looping) {
    // Only the part of the step inside the duration emits: 0.1 s left of a 0.25 s step counts as
    // 0.1.
    active = std::min(dt, std::max(0.0f, duration - elapsed_));
  }
  elapsed_ += dt;
  // At 10 per second, a 0.25 s step owes 2.5: two leave now and 0.5 is carried over.
  owed_ += std::max(0.0f, emissionRate) * active;
  int n = static_cast<int>(owed_);
  owed_ -= static_cast<float>(n);
  Emit(n);
  if (!looping && elapsed_ >= duration) playing_ = false;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = Clamp01(p.age / p.lifetime);
  float end = endSize < 0 ? startSize : endSize;
  return startSize + (end - startSize) * t;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  if (endColor.a < 0) return startColor;
  return Color::Lerp(startColor, endColor, Clamp01(p.age / p.lifetime));
}

}  // namespace engine
