#pragma once
// Particle effects and trails, kept as data the front end draws.
//
// A particle effect is a burst: Play emits `burstCount` particles at once (and again every
// `duration` seconds when looping); each flies out from the effect's position along its own
// direction at `startSpeed` for `startLifetime` seconds, shrinking from `startSize` to
// `endSize` and fading from `startColor` to `endColor`. The particles are worked out from the
// time since Play, with directions from the effect's own seed, so drawing never takes numbers
// from the world's random source (a drawn game and a headless one stay the same game).
//
// A trail keeps the world positions its object passed through while emitting, each for `time`
// seconds; its width runs from `startWidth` at the head to `endWidth` at the tail.
#include <cstdint>
#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/render/renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
 public:
  SEABED_COMPONENT(ParticleSystem)
  static void Describe(Fields<ParticleSystem>& f);

  bool playOnAwake = false;
  bool loop = false;
  float duration = 1;  // seconds between bursts when looping; the emitting time otherwise
  int burstCount = 12;
  float startLifetime = 0.8f;
  float startSpeed = 3;
  float startSize = 0.4f;
  float endSize = 0.1f;
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  SpriteRef sprite;  // empty: plain squares of the colour
  std::string material;

  // Play and Stop act on the effects below this one too, as the effect is one thing to the game.
  void Play();
  void Stop();  // stops emitting and clears the particles
  void Clear();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  int playCount() const { return playCount_; }

  struct Particle {
    Vector3 position;
    float size;  // world units
    Color color;
  };
  std::vector<Particle> Particles() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void PlaySelf();
  void StopSelf();
  bool playing_ = false;
  float time_ = 0;
  int playCount_ = 0;
};

class TrailRenderer : public Renderer {
 public:
  SEABED_COMPONENT(TrailRenderer)
  static void Describe(Fields<TrailRenderer>& f);

  bool emitting = true;
  float time = 0.5f;  // seconds a point stays
  float startWidth = 0.5f;
  float endWidth = 0;
  Color color = Color::white();  // at the head
  Color endColor{1, 1, 1, 0};    // at the tail
  float minVertexDistance = 0.1f;
  std::string material;

  struct Point {
    Vector3 position;
    double time;  // game clock when it was laid
  };
  // Oldest first; the object's current position is not among them unless it was laid.
  const std::vector<Point>& points() const { return points_; }
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const { return points_.at(static_cast<size_t>(index)).position; }
  void Clear() { points_.clear(); }
  // The width and colour at a point of that age.
  float WidthAt(double age) const;
  Color ColorAt(double age) const;

  void OnEnable() override;
  // A hidden trail forgets its points, so showing it again after a jump draws no streak.
  void OnDisable() override { Clear(); }
  void LateUpdate() override;

 private:
  void Sample();
  std::vector<Point> points_;
};

}  // namespace engine
