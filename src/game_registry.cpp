// Filled in as the game's component types land.
