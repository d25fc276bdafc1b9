#pragma once
// Scene 0: starts the ad service, loads the game scene on top of itself while a bar shows the
// progress, then fades itself out behind a curtain and leaves its music playing softly.
#include <memory>
#include <vector>

#include "platform/component.h"

namespace engine {
class AsyncOperation;
class AudioSource;
class Camera;
class Canvas;
class CanvasGroup;
class Slider;
}  // namespace engine

class Loader : public engine::Component {
 public:
  SEABED_COMPONENT(Loader)
  static void Describe(engine::Fields<Loader>& f);

  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::GameObject> background;
  engine::Ref<engine::CanvasGroup> transition;  // the curtain
  engine::Ref<engine::CanvasGroup> logo;
  engine::Ref<engine::Slider> loadingBar;
  engine::Ref<engine::AudioSource> musicSource;
  float totalSceneProcess = 0;
  std::vector<std::shared_ptr<engine::AsyncOperation>> scenes;

  // The scene the loader brings in, and the pace of each part of the sequence.
  static constexpr int kGameScene = 1;
  static constexpr int kLoaderFrameRate = 15;
  static constexpr float kLoadDelay = 1.0f;
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr float kMusicVolume = 0.2f;

  // The bar's value for a progress in percent: rounded to the nearest whole number, halves to
  // the even neighbour (12.5 shows 12, 13.5 shows 14).
  static float BarValue(float percent);

  void Start() override;
  void Update() override;
  void LoadScene();

  bool loading() const { return loading_; }

 private:
  void Progress();
  void FadeOut();
  bool loading_ = false;
  bool faded_ = false;
};
