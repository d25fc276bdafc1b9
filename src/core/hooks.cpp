/*
 * Keeps one list of registered answers for the whole process and installs them into a world's
 * slots when its GameHooks is constructed. An answer registered later does not reach slots already
 * built.
 */
#include "core/hooks.h"

#include "core/reward_entry.h"
#include "platform/fields.h"
#include "platform/world.h"

namespace {
std::vector<hooks_detail::Answer>& Answers() {
  static std::vector<hooks_detail::Answer> answers;
  return answers;
}
}  // namespace

void hooks_detail::Register(Answer answer) {
  for (Answer& existing : Answers()) {
    // The type is compared first because sameSlot casts the untyped pointer to its own slot type.
    if (existing.slotType == answer.slotType && existing.sameSlot(answer.slot.get())) {
      existing = std::move(answer);
      return;
    }
  }
  Answers().push_back(std::move(answer));
}

GameHooks::GameHooks(engine::World& world) {
  for (const hooks_detail::Answer& answer : Answers())
    answer.install(*this, world);
}

GameHooks& GameHooks::Of(engine::World& world) {
  return world.Get<GameHooks>();
}

void RewardEntry::Describe(engine::StructFields<RewardEntry>& f) {
  f.add("Name", &RewardEntry::Name);
  f.add("Render", &RewardEntry::Render);
  f.add("Amount", &RewardEntry::Amount);
}
