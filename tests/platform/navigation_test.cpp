/*
 * Checks an agent that moves its object toward a destination over the ground, one frame at a time.
 * The fixture sets a speed of 2 and counts arrivals through the agent's event. A test sets a
 * destination, runs frames of 0.1 seconds and looks at distance, velocity and arrival. The last
 * test lets a motor do the moving while the agent only supplies the velocity.
 */
#include <gtest/gtest.h>

#include "platform/nav/navigation.h"
#include "platform/world.h"

namespace {

using engine::NavMeshAgent;
using engine::Vector3;
using engine::World;

class AgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    body = world.CreateObject("Creature");
    body->transform.localPosition = {0, 1, 0};
    agent = body->AddComponent<NavMeshAgent>();
    agent->speed = 2;
    agent->onArrived.Add([this] { ++arrivals; });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      world.RunFrame(0.1);
  }
  World world;
  engine::GameObject* body = nullptr;
  NavMeshAgent* agent = nullptr;
  int arrivals = 0;
};

TEST_F(AgentTest, WalksStraightAtItsSpeedAndArrivesOnce) {
  // Height is ignored: the distance is the root of 6 * 6 + 8 * 8, which is 10.
  ASSERT_TRUE(agent->SetDestination({6, 7, 8}));  // 10 units away on the ground
  EXPECT_TRUE(agent->hasPath());
  EXPECT_FLOAT_EQ(agent->remainingDistance(), 10);
  Frames(10);
  EXPECT_NEAR(agent->remainingDistance(), 8, 1e-3f);
  EXPECT_NEAR(agent->velocity().magnitude(), 2, 1e-3f);
  EXPECT_FLOAT_EQ(body->transform.position().y, 1) << "the agent keeps its height";
  // A frame covers 0.2 units, so 10 units take 50 frames; after 49 there is one step left.
  Frames(39);
  EXPECT_FALSE(agent->arrived());
  Frames(1);
  EXPECT_TRUE(agent->arrived());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_NEAR(body->transform.position().x, 6, 1e-3f);
  EXPECT_NEAR(body->transform.position().z, 8, 1e-3f);
  Frames(5);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(agent->velocity(), Vector3{});
}

TEST_F(AgentTest, StopsAtItsStoppingDistanceAndWaitsWhileStopped) {
  agent->stoppingDistance = 1.5f;
  agent->SetDestination({10, 0, 0});
  agent->isStopped = true;
  Frames(10);
  EXPECT_FLOAT_EQ(body->transform.position().x, 0);
  agent->isStopped = false;
  // 8.5 units at 0.2 a frame need 43 frames, so 60 leave room to spare.
  Frames(60);
  EXPECT_TRUE(agent->arrived());
  EXPECT_NEAR(agent->remainingDistance(), 1.5f, 1e-3f);
  EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 1e-4f);
}

TEST_F(AgentTest, DestinationsOffTheWalkableAreaArePulledOntoIt) {
  auto* surface = world.CreateObject("Ground")->AddComponent<engine::NavSurface>();
  // Centred on the origin, this allows x from -10 to 10 and z from -5 to 5.
  surface->size = {20, 10};
  surface->Apply();
  agent->SetDestination({50, 0, -3});
  EXPECT_EQ(agent->destination(), (Vector3{10, 0, -3}));
  agent->SetDestination({-30, 0, 30});
  EXPECT_EQ(agent->destination(), (Vector3{-10, 0, 5}));
}

TEST_F(AgentTest, WithoutUpdatePositionAMotorCarriesTheBody) {
  auto* motor = body->AddComponent<engine::CharacterController>();
  agent->updatePosition = false;
  agent->SetDestination({0, 1, 4});
  Frames(3);
  EXPECT_FLOAT_EQ(body->transform.position().z, 0) << "the agent only steers";
  EXPECT_FALSE(agent->arrived());
  // 4 units take about 20 moves; the limit of 25 ends the loop if the agent never gets there.
  for (int i = 0; i < 25 && agent->remainingDistance() > agent->stoppingDistance + 1e-3f; ++i) {
    // The factor matches the frame time below, turning velocity into one frame's movement.
    motor->Move(agent->desiredVelocity() * 0.1f);
    world.RunFrame(0.1);
  }
  EXPECT_NEAR(body->transform.position().z, 4, 1e-3f);
  EXPECT_TRUE(agent->arrived());
  EXPECT_EQ(agent->desiredVelocity(), Vector3{});
}

}  // namespace
