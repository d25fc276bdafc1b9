#pragma once
// Sounds of one object by clip index: every object that makes sounds carries its own manager
// beside its audio source. It plays at most one new sound per delayBetweenClip, so a burst of
// requests (pickups landing, buttons mashed) does not pile up.
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"

namespace engine {
class AudioSource;
}

class AudioManager : public engine::Component {
 public:
  SEABED_COMPONENT(AudioManager)
  static void Describe(engine::Fields<AudioManager>& f);

  float delayBetweenClip = 0;
  std::vector<engine::AudioClipRef> clips;
  engine::Ref<engine::AudioSource> source;
  bool canPlay = true;

  engine::AudioSource* Source() const { return source.get(); }
  bool IsPlaying() const;

  // A random clip, clip `index`, or a random clip in [min, max): set as the source's clip and
  // played, replacing what was playing.
  void Play();
  void Play(int index);
  void Play(int min, int max);
  // The same choices, played once over whatever is playing.
  void PlayOneShot();
  void PlayOneShot(int index);
  void PlayOneShot(int min, int max);
  void Stop();
  // Fades the volume to 0 over duration seconds, then stops; the volume stays 0.
  void Stop(float duration);

  void Awake() override;

 private:
  bool Ready() const { return canPlay && !clips.empty(); }
  void Prepare();
  // Lets the next sound through after delayBetweenClip, then plays clip `index` (when there is
  // one) and closes the gate.
  void PlayClip(int index, bool oneShot);
};
