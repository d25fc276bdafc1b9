#pragma once
// The game's side of advertising: keeps an interstitial loaded, retries failed loads of any ad
// unit with a growing pause, and shows an ad when asked. The Parts that offer rewarded ads load
// their own units and listen for the reward themselves (AdService's rewarded events).
//
// It lives in the loader scene, which stays loaded for the whole run, so the ad service is
// initialised before the game scene comes in (the loader calls the startAds hook it fills).
#include <string>

#include "core/singleton.h"
#include "platform/ads/ad_service.h"

class AdsManager : public Singleton<AdsManager> {
 public:
  SEABED_COMPONENT(AdsManager)
  static void Describe(engine::Fields<AdsManager>& f);

  // Ad unit ids of the service, set in the scene.
  std::string adBannerId;
  std::string adRewardId;
  std::string adInterstitialId;
  // Consecutive load failures of any ad kind; the next success of any kind resets it.
  int retryAttempt = 0;

  // Seconds before a failed unit is loaded again after `attempt` failures in a row:
  // 2, 4, 8, 16, 32, then 64 at most.
  static float RetryDelay(int attempt);
  static constexpr int kMaxRetryExponent = 6;

  // Shows the rewarded ad of that unit if the service has it ready; otherwise nothing.
  void ShowRewardAd(const std::string& adId);
  // Shows the interstitial if it is ready; otherwise nothing.
  void ShowInterstitialAd();
  // Loads the interstitial.
  void LoadAds();
  // The world's ad mediation service.
  engine::AdService& Service() const;

  void Awake() override;
  void Start() override;

 private:
  void Subscribe(engine::AdFormat format);
  void OnLoaded();
  void OnLoadFailed(engine::AdFormat format, const std::string& adUnitId);
  void OnClosed(engine::AdFormat format, const std::string& adUnitId);
  void Reload(engine::AdFormat format, const std::string& adUnitId);
};
