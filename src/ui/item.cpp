/*
 * Carries a pooled pickup through its hop, its arc and its landing. OnObjectSpawn looks up the
 * panel and starts the hop; the end of the hop calls StartFlight, and FixedUpdate then moves the
 * pickup until its progress reaches 1 and Arrived lands it. `move` is set only during the arc, and
 * `credited` keeps an amount already handed over from being paid again on landing. SetData has to
 * follow OnObjectSpawn, since it acts on whether a panel was found.
 */
#include "ui/item.h"

#include <algorithm>

#include "core/inventory.h"
#include "platform/anim/transform_tweens.h"
#include "platform/audio/audio.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render/sprite.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "ui/side_panel.h"
#include "ui/ui_controller.h"

void Item::Describe(engine::Fields<Item>& f) {
  f.add("name", &Item::name);
  f.add("panelName", &Item::panelName);
  f.add("addItem", &Item::addItem);
  f.add("resource", &Item::resource);
  f.add("arcHeight", &Item::arcHeight);
  f.add("amount", &Item::amount);
  f.add("duration", &Item::duration);
  f.part("spriteRenderer", &Item::spriteRenderer, "Sprite");
  f.part("amountText", &Item::amountText, "Amount", engine::Part::Optional);
  f.part("trail", &Item::trail, "Sprite/Trail", engine::Part::Optional);
  f.property("panel", [](const Item& i) { return i.panel; });
  f.property("move", [](const Item& i) { return i.move; });
  f.property("_progress", [](const Item& i) { return i._progress; });
  f.method("Arrived", &Item::Arrived);
  f.method("Launch", &Item::Launch);
}

void Item::Awake() {
  sfx = GetComponentInChildren<engine::AudioSource>(true);
}

void Item::OnObjectSpawn(engine::Vector3 direction) {
  move = false;
  credited = false;
  // A hop left over from the copy's previous use must not complete into the new one and start a
  // flight early.
  world().tweens.Kill(HopTag());
  UIController* ui = UIController::Of(world());
  panel = ui ? ui->FindPanel(panelName) : nullptr;
  if (!panel) {
    // Nowhere to fly: back to the pool; SetData credits the amount.
    gameObject->SetActive(false);
    return;
  }
  panel->Show(true);
  cam = engine::Camera::main();
  if (sfx) sfx->Play();
  if (trail) trail->SetActive(false);
  gameObject->SetActive(true);
  _stepScale = 0;
  _progress = 0;
  const engine::Vector3 landing = transform().position() - transform().up() * kHopDown + direction;
  // The callback runs about a second later, so it goes through a Ref and checks it in case the
  // component is gone by then.
  engine::Ref<Item> self = this;
  engine::JumpTo(transform(), landing, kHopHeight, 1, kHopSeconds)
      ->SetEase(engine::Ease::OutBounce)
      .SetId(HopTag())
      .OnComplete([self] {
        if (self) self->StartFlight();
      });
}

void Item::SetData(float speed, int newAmount) {
  duration = speed;
  amount = newAmount;
  if (amount > 0 && amountText) amountText->text = std::to_string(amount);
  if (Inventory* inventory = world().Service<Inventory>(); inventory && addItem)
    inventory->AddItem(name, amount);
  // The credit waits until here because the amount is not known yet when OnObjectSpawn finds no
  // panel.
  if (!panel) CreditWithoutPanel();
}

void Item::Launch(int newAmount) {
  gameObject->SetActive(true);
  OnObjectSpawn(engine::Vector3::zero());
  SetData(kLaunchSpeed, newAmount);
}

void Item::StartFlight() {
  _startPosition = transform().position();
  // The step scale below is the progress per second: at a speed of 160 over a distance of 80 it is
  // 2, so the flight takes half a second. The threshold keeps a near-zero distance out of the
  // division.
  const float distance = engine::Vector3::Distance(_startPosition, TargetPosition());
  // Already there: it lands on the next physics step.
  _stepScale = distance > 1e-4f ? duration / distance : 1e6f;
  if (trail) trail->SetActive(true);
  move = true;
}

// Worked out anew on each physics step, so the flight follows a panel that moves. With the panel
// gone it gives the pickup's own position.
engine::Vector3 Item::TargetPosition() const {
  const SidePanel* p = panel.get();
  if (!p) return transform().position();
  const engine::GameObject* target = p->Target();
  const auto* rect = target->GetComponent<engine::RectTransform>();
  engine::Camera* camera = cam.get();
  if (!rect || !camera) return target->transform.position();
  // A widget: the world point behind it, as far from the camera as the flight is.
  const engine::Vector3 from = move ? _startPosition : transform().position();
  // The z of a screen point is its depth from the camera. Taking it from the start position during
  // the flight keeps the depth from depending on how far the pickup has already travelled.
  const float depth = camera->WorldToScreenPoint(from).z;
  const engine::Vector2 screen = rect->GetScreenRect().center();
  return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

engine::Vector3 Item::WorldPointOf(engine::Vector2 screen) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return {screen.x, screen.y, 0};
  return camera->ScreenToWorldPoint({screen.x, screen.y, kScreenDepth});
}

void Item::FixedUpdate() {
  if (!move) return;
  // Capped at 1 so that the last step falls exactly on the target, however large the step.
  _progress = std::min(_progress + world().clock.fixedDeltaTime * _stepScale, 1.0f);
  const float p = _progress;
  const engine::Vector3 target = TargetPosition();
  engine::Vector3 position = _startPosition + (target - _startPosition) * p;
  // A parabola that is 0 at both ends and 1 halfway: at p = 0.25 the lift is 0.75 of arcHeight, at
  // p = 0.5 all of it.
  position.y += arcHeight * (1 - 4 * (p - 0.5f) * (p - 0.5f));
  transform().SetPosition(position);
  if (p >= 1) Arrived();
}

void Item::Arrived() {
  // An inactive copy has already landed or is waiting in the pool, so a second call, say a quit
  // after a pause, credits nothing.
  if (!gameObject->activeSelf()) return;
  move = false;
  // Landing can come in the middle of the hop; left running, the hop would end by setting `move`
  // on a copy already back in the pool.
  world().tweens.Kill(HopTag());
  SidePanel* p = panel.get();
  if (!p) {  // the panel went while the pickup flew
    if (credited)
      gameObject->SetActive(false);  // paid when it set off: back to the pool
    else
      CreditWithoutPanel();
    return;
  }
  engine::Transform& target = p->Target()->transform;
  engine::TweenPtr grow = engine::ScaleTo(target, 1.2f, 0.1f);
  grow->Then(engine::ScaleTo(target, 1.0f, 0.15f));
  // Deactivated before the amount is handed over, so a call to Arrived from within EnterItem would
  // stop at the check above.
  gameObject->SetActive(false);
  if (credited) return;
  p->EnterItem(amount);
}

// Needs SetData first, for the amount. Without a panel it does nothing, because SetData has then
// already settled the amount.
void Item::CreditNow() {
  SidePanel* p = panel.get();
  if (!p || credited) return;
  credited = true;
  p->EnterItem(amount);
}

void Item::CreditWithoutPanel() {
  gameObject->SetActive(false);  // back in the pool: nothing is left to land later
  std::string carried = "nothing";
  if (resource) {
    Wallet::Of(world()).Credit(*resource, amount);
    carried = std::to_string(amount) + " " + ResourceName(*resource);
  } else if (addItem) {
    // Only the log text is built here; SetData has already added the product, and adding it again
    // would count it twice.
    carried = std::to_string(amount) + " " + name + ", credited to the inventory as it was set up";
  }
  engine::Log::Line("Item \"" + gameObject->name + "\": no side panel \"" + panelName +
                    "\" to fly to; it credits " + carried + " without flying");
}

// Has to run before OnObjectSpawn, which clears `credited` and looks up the panel again; landing
// needs both as the old flight left them.
void Item::OnObjectReclaimed() {
  Arrived();
}

void Item::OnApplicationPause(bool paused) {
  if (paused) Arrived();
}

void Item::OnApplicationQuit() {
  // Every copy hears the quit, the pooled ones waiting in the ring too.
  if (gameObject->activeInHierarchy()) Arrived();
}
