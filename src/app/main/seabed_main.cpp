#include "platform/world.h"
int main() { engine::World w; w.RunFrame(0.016); return 0; }
