/*
 * Moves a body by velocity times elapsed seconds, still calling Move with a zero vector on
 * arrival, and keeps the last flip while there is no sideways speed.
 */
#include "creatures/walking.h"

#include "platform/nav/navigation.h"
#include "platform/render/sprite.h"

void WalkStep(engine::NavMeshAgent& agent, engine::CharacterController& body, engine::SpriteRenderer* picture,
              float seconds) {
  if (agent.remainingDistance() <= agent.stoppingDistance) {
    body.Move(engine::Vector3{});
    return;
  }
  const engine::Vector3 v = agent.desiredVelocity();
  body.Move(v * seconds);
  if (picture && v.x != 0) picture->flipX = v.x > 0;
}
