#include "shop/ads_manager.h"

#include <algorithm>

#include "core/hooks.h"
#include "platform/fields.h"
#include "platform/world.h"

void AdsManager::Describe(engine::Fields<AdsManager>& f) {
  f.add("adBannerId", &AdsManager::adBannerId);
  f.add("adRewardId", &AdsManager::adRewardId);
  f.add("adInterstitialId", &AdsManager::adInterstitialId);
  f.property("retryAttempt", [](const AdsManager& a) { return a.retryAttempt; });
  // For the runner and the desktop's debug view: whether the next interstitial could play now.
  f.property("interstitialReady",
             [](const AdsManager& a) { return a.Service().interstitial.IsReady(a.adInterstitialId); });
  f.method("ShowRewardAd", &AdsManager::ShowRewardAd);
  f.method("ShowInterstitialAd", &AdsManager::ShowInterstitialAd);
  f.method("LoadAds", &AdsManager::LoadAds);
}

float AdsManager::RetryDelay(int attempt) {
  const int exponent = std::clamp(attempt, 0, kMaxRetryExponent);
  return static_cast<float>(1 << exponent);
}

engine::AdService& AdsManager::Service() const {
  return world().Get<engine::AdService>();
}

void AdsManager::Awake() {
  // The world's ad manager from its creation on: it answers the loader's startAds before the
  // loader's first frame.
  if (!world().Service<AdsManager>()) world().SetService(this);
}

void AdsManager::Start() {
  Subscribe(engine::AdFormat::Rewarded);
  Subscribe(engine::AdFormat::Interstitial);
  Subscribe(engine::AdFormat::Banner);
  LoadAds();
}

void AdsManager::Subscribe(engine::AdFormat format) {
  using engine::AdErrorInfo;
  using engine::AdInfo;
  engine::AdEvents& events = Service().Units(format).events;
  events.loaded.Add(
      this, [this](const std::string&, const AdInfo&) { OnLoaded(); }, "OnAdLoadedEvent");
  events.loadFailed.Add(
      this, [this, format](const std::string& unit, const AdErrorInfo&) { OnLoadFailed(format, unit); },
      "OnAdLoadFailedEvent");
  if (format == engine::AdFormat::Banner) return;
  events.hidden.Add(
      this, [this, format](const std::string& unit, const AdInfo&) { OnClosed(format, unit); },
      "OnAdHiddenEvent");
  events.displayFailed.Add(
      this,
      [this, format](const std::string& unit, const AdErrorInfo&, const AdInfo&) { OnClosed(format, unit); },
      "OnAdDisplayFailedEvent");
  // Displayed, clicked, revenue paid and reward received need nothing here: the Parts that offer
  // a reward listen for it themselves.
}

void AdsManager::ShowRewardAd(const std::string& adId) {
  engine::AdService& ads = Service();
  if (ads.rewarded.IsReady(adId)) ads.rewarded.Show(adId);
}

void AdsManager::ShowInterstitialAd() {
  engine::AdService& ads = Service();
  if (ads.interstitial.IsReady(adInterstitialId)) ads.interstitial.Show(adInterstitialId);
}

void AdsManager::LoadAds() {
  Service().interstitial.Load(adInterstitialId);
}

void AdsManager::OnLoaded() {
  retryAttempt = 0;
}

void AdsManager::OnLoadFailed(engine::AdFormat format, const std::string& adUnitId) {
  ++retryAttempt;
  const float delay = RetryDelay(retryAttempt);
  Invoke(
      std::string("Load") + engine::AdFormatName(format),
      [this, format, adUnitId] { Reload(format, adUnitId); }, delay);
}

void AdsManager::Reload(engine::AdFormat format, const std::string& adUnitId) {
  Service().Units(format).Load(adUnitId);
}

// After an ad closes, or could not be shown, the interstitial is loaded again. A rewarded unit
// is also loaded again, so the Part that offers it has an ad for its next offer without
// waiting for the next start of the game.
void AdsManager::OnClosed(engine::AdFormat format, const std::string& adUnitId) {
  if (format == engine::AdFormat::Rewarded) Service().rewarded.Load(adUnitId);
  LoadAds();
}
