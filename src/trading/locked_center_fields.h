/*
 * Holds the body of the DescribeUnlock template, which registers the unlock's settings, child
 * objects and read-only state with whatever field collector it is given. It has a header of its
 * own because a template's body must be visible where it is instantiated; a center's Describe
 * includes it and adds its own parts after the call.
 */
#pragma once
// The unlock's fields, described once for both centers.
#include "core/audio_manager.h"
#include "platform/fields.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "trading/locked_center.h"
#include "ui/info_ui.h"

template <class F>
void LockedCenter::DescribeUnlock(F& f) {
  SelectableObject::DescribeBase(f);
  f.add("unlockTotalSeconds", &LockedCenter::unlockTotalSeconds);
  f.add("sfx", &LockedCenter::sfx);
  f.part("soket", &LockedCenter::soket, "Soket");
  f.part("completedView", &LockedCenter::completedView, "HUD/Completed");
  f.part("unlockSprite", &LockedCenter::unlockSprite, "UnlockSprite");
  f.part("unlockView", &LockedCenter::unlockView, "HUD/UnlockView");
  // The canvas group and the rect transform are two components of the same child object, so both
  // use one path.
  f.part("popupCanvas", &LockedCenter::popupCanvas, "HUD/Popup");
  f.part("popupView", &LockedCenter::popupView, "HUD/Popup");
  f.part("popupText", &LockedCenter::popupText, "HUD/Popup/Text");
  f.part("timeUI", &LockedCenter::timeUI, "HUD/Time");
  f.property("Unlocking", [](const LockedCenter& c) { return c.Unlocking(); });
  f.property("UnlockDone", [](const LockedCenter& c) { return c.UnlockDone(); });
  f.property("Locked", [](const LockedCenter& c) { return c.Locked(); });
  f.property("uniqueName", [](const LockedCenter& c) { return c.UniqueName(); });
}
