/*
 * Colours and toggles the marker under one cell. Block and Unlock choose a pair of colours and
 * Paint applies it to whichever of the two sprites exist; OnDisable uses the same path to reset
 * the marker.
 */
#include "world/cell.h"

#include "platform/fields.h"
#include "platform/render/sprite.h"

void Cell::Describe(engine::Fields<Cell>& f) {
  f.part("fill", &Cell::fill, "Fill", engine::Part::Optional);
  f.add("bAccessColor", &Cell::bAccessColor);
  f.add("bDeniedColor", &Cell::bDeniedColor);
  f.add("fAccessColor", &Cell::fAccessColor);
  f.add("fDeniedColor", &Cell::fDeniedColor);
  f.property("borderColor", [](const Cell& c) { return c.border ? c.border->color : engine::Color{}; });
  f.property("fillColor", [](const Cell& c) { return c.fill ? c.fill->color : engine::Color{}; });
  f.method("Show", &Cell::Show);
  f.method("Hide", &Cell::Hide);
}

void Cell::Awake() {
  border = GetComponent<engine::SpriteRenderer>();
}

void Cell::Show() {
  gameObject->SetActive(true);
}

void Cell::Hide() {
  gameObject->SetActive(false);
}

void Cell::Block() {
  // This is also false when a parent is inactive. A refused call is not remembered, so the state
  // must be set again once the marker is shown.
  if (!gameObject->activeInHierarchy()) return;
  Paint(bDeniedColor, fDeniedColor);
}

void Cell::Unlock() {
  if (!gameObject->activeInHierarchy()) return;
  Paint(bAccessColor, fAccessColor);
}

void Cell::OnDisable() {
  Paint(bAccessColor, fAccessColor);
}

void Cell::Paint(engine::Color borderColor, engine::Color fillColor) {
  if (border) border->color = borderColor;
  if (fill) fill->color = fillColor;
}
