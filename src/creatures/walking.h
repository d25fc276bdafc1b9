#pragma once
// One physics step of a creature that walks to its agent's destination: the body moves along
// the agent's desired velocity until it is within the stopping distance, then stands; the
// picture looks the way it swims.
namespace engine {
class CharacterController;
class NavMeshAgent;
class SpriteRenderer;
}  // namespace engine

void WalkStep(engine::NavMeshAgent& agent, engine::CharacterController& body, engine::SpriteRenderer* picture,
              float seconds);
