/*
 * Fills the two kinds of tile on the level-up panel, an icon with an amount or an icon with a
 * name. The properties they expose are read back from the widgets, so they report what is
 * displayed.
 */
#include "rewards/reward_items.h"

#include "platform/fields.h"
#include "platform/ui/graphic.h"

void RewardItem::Describe(engine::Fields<RewardItem>& f) {
  f.part("render", &RewardItem::render, "Render");
  f.part("amountText", &RewardItem::amountText, "AmountText");
  f.property("amount", [](const RewardItem& r) { return r.amountText ? r.amountText->text : std::string(); });
  f.property("sprite", [](const RewardItem& r) { return r.render ? r.render->sprite.name : std::string(); });
}

void RewardItem::SetContent(const engine::SpriteRef& icon, int amount) {
  if (render) render->sprite = icon;
  // Only a positive amount is written: 25 gives "x25", while 0 or less clears the text, so no old
  // amount remains.
  if (amountText) amountText->text = amount > 0 ? "x" + std::to_string(amount) : std::string();
}

void UnlockItem::Describe(engine::Fields<UnlockItem>& f) {
  f.part("render", &UnlockItem::render, "Render");
  f.part("nameText", &UnlockItem::nameText, "NameText");
  f.property("label", [](const UnlockItem& u) { return u.nameText ? u.nameText->text : std::string(); });
  f.property("sprite", [](const UnlockItem& u) { return u.render ? u.render->sprite.name : std::string(); });
}

void UnlockItem::SetContent(const engine::SpriteRef& sprite, const std::string& name) {
  // Each part is set on its own, so a tile that lacks one still shows the other.
  if (render) render->sprite = sprite;
  if (nameText) nameText->text = name;
}
