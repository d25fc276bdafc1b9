/*
 * Runs a timed start-up sequence driven by a delayed call, a per-frame poll and tween callbacks.
 * Start turns on the camera and canvas and schedules LoadScene, which begins the load and sets the
 * loading flag. While that flag is set, Update calls Progress, which either moves the bar or, once
 * the loads are done, hands over to FadeOut. From there the nested tween callbacks carry the
 * sequence to its end.
 */
#include "core/loader.h"

#include "core/game_settings.h"
#include "core/hooks.h"
#include "platform/audio/audio.h"
#include "platform/camera.h"
#include "platform/content/scene_manager.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_tweens.h"
#include "platform/world.h"

void Loader::Describe(engine::Fields<Loader>& f) {
  f.add("cam", &Loader::cam);
  f.add("canvas", &Loader::canvas);
  f.add("background", &Loader::background);
  f.add("transition", &Loader::transition);
  f.add("logo", &Loader::logo);
  f.add("loadingBar", &Loader::loadingBar);
  f.add("musicSource", &Loader::musicSource);
  f.property("totalSceneProcess", [](const Loader& l) { return l.totalSceneProcess; });
  f.property("loading", [](const Loader& l) { return l.loading(); });
  f.method("LoadScene", &Loader::LoadScene);
}

float Loader::BarValue(float percent) {
  return engine::Mathf::RoundToEven(percent);
}

void Loader::Start() {
  // The player's volumes and text size, from the first sound and the first frame on.
  GameSettings::Of(world());
  world().clock.targetFrameRate = kLoaderFrameRate;
  // The logo shows from the first frame, over the camera's colour, while the load waits.
  if (cam) {
    cam->gameObject->SetActive(true);
    cam->SetEnabled(true);
  }
  if (canvas) {
    canvas->gameObject->SetActive(true);
    canvas->SetEnabled(true);
  }
  GameHooks::Of(world()).startAds();
  Invoke("LoadScene", kLoadDelay);
}

void Loader::LoadScene() {
  if (background) background->SetActive(true);
  if (loadingBar) loadingBar->gameObject->SetActive(true);
  // Additive, so this scene stays alive beside the new one and can still run its fade. A null
  // operation is not stored, which lets Progress dereference each entry unchecked.
  if (auto op = world().Get<engine::SceneManager>().LoadSceneAsync(kGameScene, /*additive=*/true)) {
    scenes.push_back(std::move(op));
  }
  loading_ = true;
  Progress();
}

void Loader::Update() {
  if (loading_) Progress();
}

// Once a frame while loading: the bar shows the mean progress of the running loads.
void Loader::Progress() {
  // An empty list counts as done, so the division by the list's size below is reached only with at
  // least one load.
  bool allDone = true;
  for (const auto& op : scenes) {
    if (!op->isDone) {
      allDone = false;
      break;
    }
  }
  if (!allDone) {
    totalSceneProcess = 0;
    for (const auto& op : scenes)
      totalSceneProcess += op->progress;
    // Two loads at 0.5 and 1.0 give 1.5 / 2 * 100 = 75.
    totalSceneProcess = totalSceneProcess / static_cast<float>(scenes.size()) * 100.0f;
    if (loadingBar) loadingBar->SetValue(BarValue(totalSceneProcess));
    return;
  }
  // Cleared first, so Update stops polling while the fade runs.
  loading_ = false;
  FadeOut();
}

void Loader::FadeOut() {
  if (faded_) return;
  faded_ = true;
  if (engine::AudioSource* music = musicSource.get()) {
    // The tween's callbacks hold this Ref and test it on each call, since the source may be gone
    // before the fade ends.
    engine::Ref<engine::AudioSource> source = music;
    world()
        .tweens
        .To<float>(
            music, [source] { return source ? source->volume : 0.0f; },
            [source](float v) {
              if (source) source->volume = v;
            },
            kMusicVolume, kFadeSeconds)
        ->SetEase(engine::Ease::Linear);
  }
  if (logo) engine::TweenAlpha(*logo, 0, kFadeSeconds);
  if (!transition) return;
  engine::Ref<Loader> self = this;
  // The curtain first becomes opaque, and only then are the background and bar switched off, so
  // their disappearance is covered. The second tween uncovers the game, and the camera and canvas
  // go off when it ends, two fades (2 seconds) after loading finished.
  engine::TweenAlpha(*transition, 1, kFadeSeconds)->OnComplete([self] {
    if (!self) return;
    if (self->background) self->background->SetActive(false);
    if (self->loadingBar) self->loadingBar->gameObject->SetActive(false);
    if (!self->transition) return;
    engine::TweenAlpha(*self->transition, 0, kFadeSeconds)->OnComplete([self] {
      if (!self) return;
      if (self->cam) self->cam->gameObject->SetActive(false);
      if (self->canvas) self->canvas->gameObject->SetActive(false);
    });
  });
}
