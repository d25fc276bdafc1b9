#include "core/core.h"
#include "world/storage.h"

int Hud() { return Core() + Storage(); }
