#include "core/audio_manager.h"

#include "core/game_manager.h"
#include "core/main_timer.h"
#include "platform/audio/audio.h"
#include "platform/world.h"

void AudioManager::Describe(engine::Fields<AudioManager>& f) {
  f.add("delayBetweenClip", &AudioManager::delayBetweenClip);
  f.add("clips", &AudioManager::clips);
  f.property("canPlay", [](const AudioManager& a) { return a.canPlay; });
  f.property("IsPlaying", [](const AudioManager& a) { return a.IsPlaying(); });
  f.method("Play", static_cast<void (AudioManager::*)(int)>(&AudioManager::Play));
  f.method("PlayOneShot", static_cast<void (AudioManager::*)(int)>(&AudioManager::PlayOneShot));
  f.method("Stop", static_cast<void (AudioManager::*)()>(&AudioManager::Stop));
}

void AudioManager::Awake() {
  source = GetComponent<engine::AudioSource>();
  canPlay = true;
}

bool AudioManager::IsPlaying() const {
  engine::AudioSource* s = source.get();
  return s && s->isPlaying();
}

// Lets the next sound through after delayBetweenClip, on the one timer of the game (or on this
// object's own schedule where there is none, as in a scene without a GameManager).
void AudioManager::Prepare() {
  engine::Ref<AudioManager> self = this;
  auto reopen = [self] {
    if (self) self->canPlay = true;
  };
  const GameManager* game = world().Service<GameManager>();
  MainTimer* timer = game ? game->Timer() : nullptr;
  if (timer) {
    timer->Add(MainTimer::Callback(reopen), delayBetweenClip, "");
  } else {
    Invoke("Prepare", reopen, delayBetweenClip);
  }
}

void AudioManager::PlayClip(int index, bool oneShot) {
  Prepare();
  if (index < 0 || index >= static_cast<int>(clips.size())) return;
  if (engine::AudioSource* s = source.get()) {
    if (oneShot) {
      s->PlayOneShot(clips[static_cast<size_t>(index)]);
    } else {
      s->clip = clips[static_cast<size_t>(index)];
      s->Play();
    }
  }
  canPlay = false;
}

// The six forms differ only in how the clip is picked and whether it replaces what plays. The
// random pick is drawn only when a sound may play, so a dropped request leaves the random
// sequence as it was.
void AudioManager::Play() {
  if (Ready()) PlayClip(world().random.Range(0, static_cast<int>(clips.size())), false);
}
void AudioManager::Play(int index) {
  if (Ready()) PlayClip(index, false);
}
void AudioManager::Play(int min, int max) {
  if (Ready()) PlayClip(world().random.Range(min, max), false);
}
void AudioManager::PlayOneShot() {
  if (Ready()) PlayClip(world().random.Range(0, static_cast<int>(clips.size())), true);
}
void AudioManager::PlayOneShot(int index) {
  if (Ready()) PlayClip(index, true);
}
void AudioManager::PlayOneShot(int min, int max) {
  if (Ready()) PlayClip(world().random.Range(min, max), true);
}

void AudioManager::Stop() {
  engine::AudioSource* s = source.get();
  if (s && s->isPlaying()) s->Stop();
}

void AudioManager::Stop(float duration) {
  engine::AudioSource* s = source.get();
  if (!s || !s->isPlaying()) return;
  engine::Ref<engine::AudioSource> target = s;
  world()
      .tweens
      .To<float>(
          s, [target] { return target ? target->volume : 0.0f; },
          [target](float v) {
            if (target) target->volume = v;
          },
          0.0f, duration)
      ->OnComplete([target] {
        if (target) target->Stop();
      });
}
