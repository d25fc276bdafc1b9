/*
 * Turns requests for ads into queued callbacks that Tick runs once a frame on the world's clock.
 * AdUnits keeps the state of each unit id, from Idle through Loading to Ready, and passes shows on
 * to AdService, which holds the one full-screen ad in showing_ and the banner apart from it. A
 * full-screen ad goes from StartShow through a queued opening to FinishShow, reached when its time
 * is up or when a queued Close is delivered. Initialize has to come before Load, and a load must
 * have succeeded before Show has an ad to play.
 */
#include "platform/ads/ad_service.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/content/content.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace engine {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return "Rewarded";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Banner:
      return "Banner";
  }
  return "?";
}

bool AdSettings::Read(const nlohmann::json& section, AdSettings& out, std::string& error) {
  if (!section.is_object()) {
    error = "ads: expected an object";
    return false;
  }
  static const char* const kKeys[] = {"loadSeconds", "playSeconds", "failLoads",   "failDisplays",
                                      "revenue",     "rewardLabel", "rewardAmount"};
  // A misspelt key is refused and not ignored: "playSecond" gives "ads.playSecond: unknown
  // setting".
  for (auto it = section.begin(); it != section.end(); ++it) {
    if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
        std::end(kKeys)) {
      error = "ads." + it.key() + ": unknown setting";
      return false;
    }
  }
  // Values go into a copy that replaces `out` only at the very end, so a section with a fault in
  // its last key changes nothing. Absent keys keep what `out` held on entry.
  AdSettings read = out;
  // An absent key counts as success and leaves the target alone; a key that is present must hold a
  // number of 0 or more.
  const auto seconds = [&](const char* key, float& to) {
    if (!section.contains(key)) return true;
    const auto& v = section[key];
    if (!v.is_number() || v.get<double>() < 0) {
      error = std::string("ads.") + key + ": expected a number of seconds, 0 or more";
      return false;
    }
    to = v.get<float>();
    return true;
  };
  const auto flag = [&](const char* key, bool& to) {
    if (!section.contains(key)) return true;
    if (!section[key].is_boolean()) {
      error = std::string("ads.") + key + ": expected true or false";
      return false;
    }
    to = section[key].get<bool>();
    return true;
  };
  if (!seconds("loadSeconds", read.loadSeconds) || !seconds("playSeconds", read.playSeconds)) return false;
  if (!flag("failLoads", read.failLoads) || !flag("failDisplays", read.failDisplays)) return false;
  if (section.contains("revenue")) {
    if (!section["revenue"].is_number() || section["revenue"].get<double>() < 0) {
      error = "ads.revenue: expected a number, 0 or more";
      return false;
    }
    read.revenue = section["revenue"].get<double>();
  }
  if (section.contains("rewardLabel")) {
    if (!section["rewardLabel"].is_string()) {
      error = "ads.rewardLabel: expected a text";
      return false;
    }
    read.rewardLabel = section["rewardLabel"].get<std::string>();
  }
  if (section.contains("rewardAmount")) {
    if (!section["rewardAmount"].is_number_integer()) {
      error = "ads.rewardAmount: expected a whole number";
      return false;
    }
    read.rewardAmount = section["rewardAmount"].get<int>();
  }
  out = read;
  return true;
}

// Ad units ---------------------------------------------------------------------------------------

AdUnits::State AdUnits::StateOf(const std::string& unitId) const {
  auto it = units_.find(unitId);
  // An id that was never loaded counts as Idle. The lookup uses find, so asking about an id adds
  // no entry for it.
  return it == units_.end() ? State::Idle : it->second;
}

bool AdUnits::IsReady(const std::string& unitId) const {
  return StateOf(unitId) == State::Ready;
}

void AdUnits::Load(const std::string& unitId) {
  AdService& s = service_;
  if (unitId.empty() || !s.initialized_) {
    const AdErrorInfo error =
        unitId.empty() ? AdErrorInfo{AdErrorCode::kInvalidAdUnit, "No ad unit id"}
                       : AdErrorInfo{AdErrorCode::kNotInitialized, "The ad service is not initialised"};
    // Even an immediate refusal goes through the queue, so a loadFailed handler runs outside Load
    // and may call Load again without recursion.
    s.Deliver(0, [this, unitId, error] { events.loadFailed.Invoke(unitId, error); });
    return;
  }
  const State state = StateOf(unitId);
  if (state == State::Loading) return;  // joins the load that is running
  if (state == State::Ready) {
    s.Deliver(0, [this, unitId] {
      // Asked again at delivery: a Show in the meantime may have used the ad up, and then loaded
      // is not raised.
      if (IsReady(unitId)) events.loaded.Invoke(unitId, service_.Info(format_, unitId));
    });
    return;
  }
  units_[unitId] = State::Loading;
  // The one-off failure is claimed as the load starts, so with failNextLoads at 1 and two loads
  // begun together the first fails and the second does not on its account. The lasting switch,
  // settings.failLoads, is read when the answer falls due.
  const bool failThisOne = s.failNextLoads > 0;
  if (failThisOne) --s.failNextLoads;
  s.Deliver(s.settings.loadSeconds, [this, unitId, failThisOne] {
    if (failThisOne || service_.settings.failLoads) {
      units_[unitId] = State::Idle;
      events.loadFailed.Invoke(unitId, AdErrorInfo{AdErrorCode::kNoFill, "No fill"});
      return;
    }
    // Set before the event is raised, so a loaded handler can call Show straight away and find the
    // unit ready.
    units_[unitId] = State::Ready;
    events.loaded.Invoke(unitId, service_.Info(format_, unitId));
  });
}

void AdUnits::Show(const std::string& unitId) {
  // Banners bypass StartShow: they leave showing_ alone, so one can be up while a full-screen ad
  // plays, and their unit stays Ready.
  if (format_ == AdFormat::Banner) {
    service_.ShowBanner(unitId);
    return;
  }
  service_.StartShow(*this, unitId);
}

void AdUnits::Hide(const std::string& unitId) {
  if (format_ == AdFormat::Banner) service_.HideBanner(unitId);
}

// The service ------------------------------------------------------------------------------------

AdService::AdService(World& world) : world_(world) {
  if (const LoadedContent* content = world.Find<LoadedContent>(); content && content->set) {
    const auto& all = content->set->settings;
    std::string error;
    // The content check has already refused a bad section; a bad one here keeps the defaults.
    if (all.contains("ads")) AdSettings::Read(all["ads"], settings, error);
  }
  // The callback holds a plain pointer to this service, which therefore has to live as long as the
  // world goes on raising beforeUpdate.
  world.beforeUpdate.Add([this] { Tick(); });
}

AdUnits& AdService::Units(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return rewarded;
    case AdFormat::Banner:
      return banner;
    case AdFormat::Interstitial:
      break;
  }
  return interstitial;
}

void AdService::Initialize() {
  if (initialized_) return;
  // Set at once although the event waits for the queue, so a Load right after Initialize is
  // accepted before initializedEvent is raised.
  initialized_ = true;
  Deliver(0, [this] { initializedEvent.Invoke(); });
}

GameObject* AdService::panel() const {
  return panel_.get();
}
GameObject* AdService::bannerPanel() const {
  return bannerPanel_.get();
}

double AdService::Now() const {
  return world_.clock.time;
}

AdInfo AdService::Info(AdFormat format, const std::string& unitId) const {
  AdInfo info;
  info.adUnitIdentifier = unitId;
  info.format = format;
  info.revenue = settings.revenue;
  return info;
}

void AdService::Deliver(double delay, std::function<void()> fn) {
  // The rising order number keeps answers that fall due at the same instant in the order they were
  // asked for. A negative delay counts as 0.
  deliveries_.push_back({Now() + std::max(0.0, delay), nextOrder_++, std::move(fn)});
}

// Once a frame: the answers that are due, oldest first, then the ad that plays.
void AdService::Tick() {
  const double now = Now();
  // Due answers are moved out before any of them runs, because a callback may call Deliver and
  // grow deliveries_ in the middle of the loop. What a callback queues waits for the next Tick,
  // even with a delay of 0.
  std::vector<Delivery> due;
  for (auto it = deliveries_.begin(); it != deliveries_.end();) {
    if (it->due <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = deliveries_.erase(it);
    } else {
      ++it;
    }
  }
  // The queue is in order of asking, not of due time: a load asked for first with 0.5 seconds to
  // wait can fall due after a later one with less.
  std::stable_sort(due.begin(), due.end(), [](const Delivery& a, const Delivery& b) {
    return a.due < b.due || (a.due == b.due && a.order < b.order);
  });
  for (auto& d : due)
    d.fn();

  // Runs after the callbacks, so an ad opened in this very Tick with playSeconds at 0 also ends in
  // it.
  if (!showing_.active || !showing_.displayed) return;
  const double left = showing_.endsAt - now;
  if (left <= 1e-9) {
    FinishShow(true);
    return;
  }
  // Rounded up, so 4.2 seconds left reads 5 and the text does not reach 0 while the ad plays. The
  // small subtraction keeps a rounding error just above 4 from reading 5.
  if (Text* t = countdown_.get()) t->text = std::to_string(static_cast<int>(std::ceil(left - 1e-9)));
}

void AdService::StartShow(AdUnits& units, const std::string& unitId) {
  const AdFormat format = units.format();
  const auto fail = [this, &units, unitId, format](int code, const char* message) {
    Deliver(0, [this, &units, unitId, format, code, message] {
      units.events.displayFailed.Invoke(unitId, AdErrorInfo{code, message}, Info(format, unitId));
    });
  };
  // Both refusals come before the unit goes Idle, so a unit refused because another ad is showing
  // keeps its loaded ad. A failed display comes after that and costs the ad.
  if (showing_.active) return fail(AdErrorCode::kAlreadyShowing, "Another ad is showing");
  if (!units.IsReady(unitId)) return fail(AdErrorCode::kNotReady, "The ad is not ready");
  units.units_[unitId] = AdUnits::State::Idle;  // an ad plays once; the next needs a new load
  const bool failThisOne = failNextDisplays > 0;
  if (failThisOne) --failNextDisplays;
  if (failThisOne || settings.failDisplays)
    return fail(AdErrorCode::kDisplayFailed, "The ad failed to display");
  // Active now but displayed only once the queued opening has run: a second Show in between is
  // refused already, while Close and Click do nothing until the panel is up.
  showing_ = Showing{true, false, format, unitId, 0};
  Deliver(0, [this] {
    if (!showing_.active || showing_.displayed) return;
    showing_.displayed = true;
    // The playing time counts from the opening of the panel, not from the call to Show.
    showing_.endsAt = Now() + settings.playSeconds;
    OpenPanel();
    AdUnits& u = Units(showing_.format);
    const AdInfo info = Info(showing_.format, showing_.unitId);
    const std::string unit = showing_.unitId;
    u.events.displayed.Invoke(unit, info);
    u.events.revenuePaid.Invoke(unit, info);
  });
}

// The ad ends: played to the end (a rewarded ad pays its reward first) or closed early.
void AdService::FinishShow(bool completed) {
  if (!showing_.active || !showing_.displayed) return;
  const Showing ended = showing_;
  // Cleared before the events are raised, so a handler of rewardReceived or hidden can start the
  // next ad. A second FinishShow, queued by a double tap on the close button, stops at the check
  // above.
  showing_ = Showing{};
  if (GameObject* p = panel_.get()) world_.Destroy(p);
  panel_.Reset();
  countdown_.Reset();
  AdUnits& u = Units(ended.format);
  const AdInfo info = Info(ended.format, ended.unitId);
  if (completed && ended.format == AdFormat::Rewarded) {
    u.events.rewardReceived.Invoke(ended.unitId, AdReward{settings.rewardLabel, settings.rewardAmount}, info);
  }
  u.events.hidden.Invoke(ended.unitId, info);
}

// Whether the ad counts as completed is decided when the close is delivered: if endsAt has been
// reached by then, a rewarded ad still pays.
void AdService::Close() {
  if (!showing_.active || !showing_.displayed) return;
  // Closing before the end forfeits a rewarded ad's reward, as the networks do.
  Deliver(0, [this] { FinishShow(Now() >= showing_.endsAt); });
}

void AdService::Click() {
  if (!showing_.active || !showing_.displayed) return;
  // Copied now, because the ad may have ended and showing_ been cleared by the time the click is
  // delivered.
  const AdFormat format = showing_.format;
  const std::string unit = showing_.unitId;
  Deliver(0, [this, format, unit] { Units(format).events.clicked.Invoke(unit, Info(format, unit)); });
}

void AdService::ClickBanner() {
  if (!bannerPanel_) return;
  // Copied because HideBanner clears bannerUnit_, possibly before the click is delivered.
  const std::string unit = bannerUnit_;
  Deliver(0, [this, unit] { banner.events.clicked.Invoke(unit, Info(AdFormat::Banner, unit)); });
}

namespace {
RectTransform* AddRect(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
  auto* rt = o.AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

Text* AddText(World& world, GameObject& parent, const std::string& name, const std::string& text, int size,
              Vector2 position) {
  GameObject* o = world.CreateObject(name, &parent);
  // The height follows the font: size 64 gives a box 102.4 high.
  AddRect(*o, {0, 0.5f}, {1, 0.5f}, position, {0, static_cast<float>(size) * 1.6f});
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return t;
}

GameObject* MakeCanvas(World& world, const std::string& name) {
  GameObject* root = world.CreateObject(name);
  root->layer = 5;  // UI
  AddRect(*root, {0, 0}, {1, 1}, {}, {});
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = AdService::kSortingOrder;
  canvas->referenceResolution = {1080, 1920};
  canvas->matchWidthOrHeight = 0.5f;
  return root;
}
}  // namespace

// Needs showing_ to be filled in already, since the unit line reads its format and id. The
// countdown begins with playSeconds rounded up, 5 for 4.5, and Tick rewrites it through
// countdown_.
void AdService::OpenPanel() {
  GameObject* root = MakeCanvas(world_, kPanelName);
  panel_ = root;
  // The ad covers the game and takes every tap: a tap on it is a click on the ad.
  GameObject* back = world_.CreateObject("Background", root);
  AddRect(*back, {0, 0}, {1, 1}, {}, {});
  back->AddComponent<Image>()->color = Color{0.05f, 0.05f, 0.08f, 1};
  back->AddComponent<Button>()->onClick.Add(back, [this] { Click(); });

  AddText(world_, *root, "Title", "ADVERTISEMENT", 64, {0, 240});
  AddText(world_, *root, "Unit", std::string(AdFormatName(showing_.format)) + " " + showing_.unitId, 32,
          {0, 140});
  countdown_ =
      AddText(world_, *root, "Countdown",
              std::to_string(static_cast<int>(std::ceil(settings.playSeconds - 1e-9))), 96, {0, -60});

  GameObject* close = world_.CreateObject("Close", root);
  AddRect(*close, {1, 1}, {1, 1}, {-90, -90}, {120, 120});
  close->AddComponent<Image>()->color = Color{0.85f, 0.85f, 0.85f, 1};
  close->AddComponent<Button>()->onClick.Add(close, [this] { Close(); });
  Text* x = AddText(world_, *close, "Label", "X", 64, {});
  x->color = Color{0.1f, 0.1f, 0.1f, 1};
}

void AdService::ShowBanner(const std::string& unitId) {
  // A unit that is not loaded is passed over without an event. Asking again for the unit already
  // on the screen does nothing either, so its revenue is not reported twice; another unit replaces
  // the strip.
  if (!banner.IsReady(unitId)) return;
  if (bannerPanel_ && bannerUnit_ == unitId) return;
  if (GameObject* old = bannerPanel_.get()) world_.Destroy(old);
  GameObject* root = MakeCanvas(world_, kBannerName);
  bannerPanel_ = root;
  bannerUnit_ = unitId;
  GameObject* strip = world_.CreateObject("Strip", root);
  AddRect(*strip, {0, 0}, {1, 0}, {0, 75}, {0, 150});
  strip->AddComponent<Image>()->color = Color{0.9f, 0.9f, 0.9f, 1};
  strip->AddComponent<Button>()->onClick.Add(strip, [this] { ClickBanner(); });
  AddText(world_, *strip, "Label", "ADVERTISEMENT", 40, {})->color = Color{0.1f, 0.1f, 0.1f, 1};
  Deliver(0, [this, unitId] { banner.events.revenuePaid.Invoke(unitId, Info(AdFormat::Banner, unitId)); });
}

void AdService::HideBanner(const std::string& unitId) {
  // Only the unit on the screen can be hidden: while "b" is showing, hiding "a" leaves the strip
  // in place.
  if (!bannerPanel_ || bannerUnit_ != unitId) return;
  world_.Destroy(bannerPanel_.get());
  bannerPanel_.Reset();
  bannerUnit_.clear();
}

}  // namespace engine
