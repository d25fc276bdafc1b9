/*
 * Runs particle effects and trails on the world's clock and gives their state as plain data. An
 * effect's running state is a playing flag, a time and a play count; Update moves the time on, and
 * Particles works the visible particles out afresh on each call. A trail does store its points:
 * Sample drops the old ones and lays new ones, and WidthAt and ColorAt shape a point by its age.
 */
#include "platform/render/effects.h"

#include <cmath>

#include "platform/world.h"

namespace engine {

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
  Renderer::DescribeRenderer(f);
  f.add("playOnAwake", &ParticleSystem::playOnAwake);
  f.add("loop", &ParticleSystem::loop);
  f.add("duration", &ParticleSystem::duration);
  f.add("burstCount", &ParticleSystem::burstCount);
  f.add("startLifetime", &ParticleSystem::startLifetime);
  f.add("startSpeed", &ParticleSystem::startSpeed);
  f.add("startSize", &ParticleSystem::startSize);
  f.add("endSize", &ParticleSystem::endSize);
  f.add("startColor", &ParticleSystem::startColor);
  f.add("endColor", &ParticleSystem::endColor);
  f.add("sprite", &ParticleSystem::sprite);
  f.add("material", &ParticleSystem::material);
  f.property("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); });
  f.property("playCount", [](const ParticleSystem& p) { return p.playCount(); });
  f.method("Play", &ParticleSystem::Play);
  f.method("Stop", &ParticleSystem::Stop);
  f.method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Play() {
  for (ParticleSystem* p : gameObject->GetComponentsInChildren<ParticleSystem>())
    p->PlaySelf();
}

void ParticleSystem::Stop() {
  for (ParticleSystem* p : gameObject->GetComponentsInChildren<ParticleSystem>(true))
    p->StopSelf();
}

// Acts on this effect alone, where Stop also reaches the effects below it.
void ParticleSystem::Clear() {
  StopSelf();
}

void ParticleSystem::PlaySelf() {
  // An effect on a hidden object does not start, as engines answer.
  if (!isActiveAndEnabled()) return;
  // Playing again restarts from time zero, and the raised count changes the seed in Particles, so
  // the new burst takes other directions.
  playing_ = true;
  time_ = 0;
  ++playCount_;
}

void ParticleSystem::StopSelf() {
  playing_ = false;
  time_ = 0;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  StopSelf();
}

void ParticleSystem::Update() {
  if (!playing_) return;
  time_ += world().clock.deltaTime;
  // A one-shot effect counts as playing for duration plus lifetime: with the defaults, 1 + 0.8, it
  // stops at 1.8 s, though its particles are gone after 0.8 s.
  if (!loop && time_ >= std::max(0.0f, duration) + std::max(0.0f, startLifetime)) StopSelf();
}

namespace {
uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}
float Unit(uint64_t h) {
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(h >> 40) / static_cast<float>(1ULL << 24);
}
}  // namespace

std::vector<ParticleSystem::Particle> ParticleSystem::Particles() const {
  std::vector<Particle> out;
  if (!playing_ || burstCount <= 0 || startLifetime <= 0) return out;
  // The position is read at each call, so particles already in flight move along with the object.
  const Vector3 origin = transform().position();
  // Falls back to the lifetime, known to be positive here, so the divisions by `period` never meet
  // a zero.
  const float period = duration > 0 ? duration : startLifetime;
  // Bursts whose particles may still be alive: the latest, and earlier ones within a lifetime.
  const int lastBurst = loop ? static_cast<int>(std::floor(time_ / period)) : 0;
  // With period 0.5, lifetime 0.8 and time 1.2, bursts 0 to 2 are tried; burst 0 has age 1.2 and
  // is skipped below, bursts 1 and 2 have ages 0.7 and 0.2.
  const int firstBurst =
      loop ? std::max(0, static_cast<int>(std::floor((time_ - startLifetime) / period))) : 0;
  const uint64_t seed =
      Mix(static_cast<uint64_t>(GetInstanceID()) * 0x9e3779b97f4a7c15ULL + static_cast<uint64_t>(playCount_));
  for (int burst = firstBurst; burst <= lastBurst; ++burst) {
    const float age = time_ - static_cast<float>(burst) * (loop ? period : 0.0f);
    if (age < 0 || age >= startLifetime) continue;
    const float t = age / startLifetime;
    for (int i = 0; i < burstCount; ++i) {
      // Burst in the high half and index in the low half give each particle its own hash, the same
      // at every call, so it keeps its path between frames.
      const uint64_t h = Mix(seed ^ (static_cast<uint64_t>(burst) << 32) ^ static_cast<uint64_t>(i));
      // A direction spread evenly over the sphere, and a speed between half and full.
      const float z = 2 * Unit(h) - 1;
      const float a = 2 * Mathf::PI * Unit(Mix(h));
      // Radius of the unit sphere's circle at height z, so `dir` has length 1: z = 0.6 gives r =
      // 0.8. The max keeps a rounding error from reaching sqrt as a negative.
      const float r = std::sqrt(std::max(0.0f, 1 - z * z));
      const Vector3 dir{r * std::cos(a), r * std::sin(a), z};
      const float speed = startSpeed * (0.5f + 0.5f * Unit(Mix(h + 1)));
      out.push_back({origin + dir * (speed * age), Mathf::LerpUnclamped(startSize, endSize, t),
                     Color::Lerp(startColor, endColor, t)});
    }
  }
  return out;
}

// TrailRenderer -----------------------------------------------------------------------------------

void TrailRenderer::Describe(Fields<TrailRenderer>& f) {
  Renderer::DescribeRenderer(f);
  f.add("emitting", &TrailRenderer::emitting);
  f.add("time", &TrailRenderer::time);
  f.add("startWidth", &TrailRenderer::startWidth);
  f.add("endWidth", &TrailRenderer::endWidth);
  f.add("color", &TrailRenderer::color);
  f.add("endColor", &TrailRenderer::endColor);
  f.add("minVertexDistance", &TrailRenderer::minVertexDistance);
  f.add("material", &TrailRenderer::material);
  f.property("positionCount", [](const TrailRenderer& t) { return t.positionCount(); });
  f.method("Clear", &TrailRenderer::Clear);
}

float TrailRenderer::WidthAt(double age) const {
  // A trail time of zero or less takes the tail's width instead of dividing by it. With the
  // defaults, age 0.25 gives t = 0.5 and width 0.25.
  const float t = time > 0 ? static_cast<float>(age / time) : 1.0f;
  return Mathf::Lerp(startWidth, endWidth, t);
}

Color TrailRenderer::ColorAt(double age) const {
  const float t = time > 0 ? static_cast<float>(age / time) : 1.0f;
  return Color::Lerp(color, endColor, t);
}

void TrailRenderer::OnEnable() {
  Sample();
}

void TrailRenderer::LateUpdate() {
  Sample();
}

void TrailRenderer::Sample() {
  const double now = world().clock.time;
  // Runs even when not emitting, so a trail that stopped emitting still runs out. Expiring first
  // also means the distance below is measured from a point that is still kept.
  std::erase_if(points_, [&](const Point& p) { return now - p.time > time; });
  if (!emitting) return;
  const Vector3 here = transform().position();
  // An object at rest lays no further point until its last one expires; then the list is empty and
  // a fresh point is laid where it stands.
  if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance) {
    points_.push_back({here, now});
  }
}

}  // namespace engine
