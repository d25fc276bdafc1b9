#pragma once
// Pop-ups that open beside what the player touched (a seed's card, a product's sale panel) stay
// whole on the screen when what was touched is near an edge.
namespace engine {
class RectTransform;
}

// Moves the widget sideways and up or down just as far as it takes to show it whole on the
// screen, measured at its full size (pop-ups grow from nothing as they open). A widget wider or
// taller than the screen is centred on that axis.
void KeepOnScreen(engine::RectTransform& rect);
// The same within `area` (a screen's own panel, so a pop-up covers neither its title nor the
// HUD), kept on the screen too.
void KeepInside(engine::RectTransform& rect, const engine::RectTransform& area);
