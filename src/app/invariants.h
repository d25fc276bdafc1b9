#pragma once
// What must hold in a running game whatever the player did, checked by the random player
// (`--monkey`) after every step and by scenarios as `expect invariants all == []`:
//   - no balance below zero, and experience no higher than the level's cap;
//   - the storage holds no less than nothing and no more than its room;
//   - no two buildings stand on the same cell (objects being moved are left out);
//   - every record file on disk can be read;
//   - every record of a building's folder belongs to an object of the town.
// Each broken rule is one line saying what and where.
#include <string>
#include <vector>

namespace engine {
class World;
}

std::vector<std::string> BrokenInvariants(engine::World& world);

// Registers the `invariants` source of scenario expectations ("all").
void RegisterInvariantsSource();
