#pragma once
// Advertisements, served locally. The game talks to an ad mediation service: it initialises it,
// loads ad units by id, asks whether one is ready, shows it and listens to what happens. Ours
// fetches nothing from anywhere: a load answers after a configured time, and "playing" an ad
// puts a full-screen canvas of the service's own over the game for a configured number of
// seconds, with a countdown and a close button, which the front ends draw like any canvas.
// Loads and displays can be told to fail, so the game's retries can be watched.
//
// Every answer is delivered during a frame (the world's before-update step), never from inside
// the call that asked for it, the way a mediation SDK calls back on the main thread later.
// Each Load gets exactly one answer (loaded or load failed); a Load for a unit whose load is
// still running joins that load. Each Show gets displayed (then hidden) or display failed.
//
// Settings (content/settings.json, section "ads"; all optional):
//   {"loadSeconds": 0.5, "playSeconds": 5, "failLoads": false, "failDisplays": false,
//    "revenue": 0.001, "rewardLabel": "Reward", "rewardAmount": 1}
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/event.h"
#include "platform/object.h"

namespace engine {

class GameObject;
class Text;
class World;

enum class AdFormat { Rewarded, Interstitial, Banner };
const char* AdFormatName(AdFormat format);

// What the service tells about an ad with its events.
struct AdInfo {
  std::string adUnitIdentifier;
  AdFormat format = AdFormat::Interstitial;
  std::string networkName = "Local";
  double revenue = 0;
};

struct AdErrorInfo {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

// Error codes, as mediation services number them.
namespace AdErrorCode {
constexpr int kNoFill = 204;
constexpr int kInvalidAdUnit = -1;
constexpr int kNotInitialized = -5;
constexpr int kAlreadyShowing = -23;
constexpr int kNotReady = -24;
constexpr int kDisplayFailed = -4205;
}  // namespace AdErrorCode

struct AdSettings {
  float loadSeconds = 0.5f;   // from Load to its answer, on the game clock
  float playSeconds = 5.0f;   // how long a rewarded or interstitial ad plays
  bool failLoads = false;     // every load answers "no fill"
  bool failDisplays = false;  // every show answers "display failed" (the ad is used up)
  double revenue = 0.001;     // paid per impression, reported with revenue paid
  std::string rewardLabel = "Reward";
  int rewardAmount = 1;

  // Reads the settings section; false with a message naming the key at the first fault.
  static bool Read(const nlohmann::json& section, AdSettings& out, std::string& error);
};

// The events of one ad format. Banners raise only loaded, load failed, clicked and revenue paid;
// interstitials everything but reward received.
struct AdEvents {
  Event<const std::string&, const AdInfo&> loaded;
  Event<const std::string&, const AdErrorInfo&> loadFailed;
  Event<const std::string&, const AdInfo&> displayed;
  Event<const std::string&, const AdErrorInfo&, const AdInfo&> displayFailed;
  Event<const std::string&, const AdInfo&> clicked;
  Event<const std::string&, const AdInfo&> hidden;
  Event<const std::string&, const AdReward&, const AdInfo&> rewardReceived;
  Event<const std::string&, const AdInfo&> revenuePaid;
};

class AdService;

// The ad units of one format, by id.
class AdUnits {
 public:
  AdUnits(AdService& service, AdFormat format) : service_(service), format_(format) {}
  AdUnits(const AdUnits&) = delete;
  AdUnits& operator=(const AdUnits&) = delete;

  AdEvents events;

  void Load(const std::string& unitId);
  bool IsReady(const std::string& unitId) const;
  // Rewarded and interstitial: plays the ad. Banner: shows the strip until Hide.
  void Show(const std::string& unitId);
  // Banners only: takes the strip away (the unit stays loaded).
  void Hide(const std::string& unitId);
  AdFormat format() const { return format_; }

 private:
  friend class AdService;
  enum class State { Idle, Loading, Ready };
  State StateOf(const std::string& unitId) const;
  AdService& service_;
  AdFormat format_;
  std::map<std::string, State> units_;
};

class AdService {
 public:
  explicit AdService(World& world);
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // Read from the content's "ads" section when the service is made; may be changed at any time
  // (a load or show looks at the switches when it is answered).
  AdSettings settings;
  // One-off failures, for tests and the scenario runner: the next loads that start answer "no
  // fill", the next shows of a ready ad answer "display failed" (the ad is used up).
  int failNextLoads = 0;
  int failNextDisplays = 0;

  // Starts the service; loads asked for before this fail with kNotInitialized.
  void Initialize();
  bool isInitialized() const { return initialized_; }
  Event<> initializedEvent;  // raised in the frame after Initialize

  AdUnits rewarded{*this, AdFormat::Rewarded};
  AdUnits interstitial{*this, AdFormat::Interstitial};
  AdUnits banner{*this, AdFormat::Banner};
  AdUnits& Units(AdFormat format);

  // The rewarded or interstitial ad playing now.
  bool IsShowing() const { return showing_.active; }
  GameObject* panel() const;
  GameObject* bannerPanel() const;
  // The player's controls on the ad's panel (the runner and tests may call them too).
  void Close();
  void Click();
  void ClickBanner();

  // Names of the panels' objects, for taps and expectations.
  static constexpr const char* kPanelName = "Advertisement";
  static constexpr const char* kBannerName = "Banner";
  static constexpr int kSortingOrder = 30000;

 private:
  friend class AdUnits;
  struct Delivery {
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  struct Showing {
    bool active = false;
    bool displayed = false;  // the panel is up and displayed was raised
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    double endsAt = 0;
  };

  void Deliver(double delay, std::function<void()> fn);
  void Tick();
  void StartShow(AdUnits& units, const std::string& unitId);
  void FinishShow(bool completed);
  void OpenPanel();
  void ShowBanner(const std::string& unitId);
  void HideBanner(const std::string& unitId);
  AdInfo Info(AdFormat format, const std::string& unitId) const;
  double Now() const;

  World& world_;
  bool initialized_ = false;
  std::vector<Delivery> deliveries_;
  uint64_t nextOrder_ = 0;
  Showing showing_;
  Ref<GameObject> panel_;
  Ref<Text> countdown_;
  Ref<GameObject> bannerPanel_;
  std::string bannerUnit_;
};

}  // namespace engine
