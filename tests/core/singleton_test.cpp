// Singleton<T>: the scene's own T first, else one made on the object named after the type.
#include <gtest/gtest.h>

#include "core/singleton.h"
#include "core_world.h"

namespace {

using coretest::CoreWorld;

struct AdsService : Singleton<AdsService> {
  SEABED_COMPONENT(AdsService)
};

class SingletonTest : public CoreWorld {};

TEST_F(SingletonTest, TakesTheFirstOneInTheScene) {
  auto* mine = Add<AdsService>("Ads");
  EXPECT_EQ(AdsService::Instance(), mine);
  EXPECT_EQ(AdsService::Instance(), mine);
}

TEST_F(SingletonTest, MakesOneOnTheObjectNamedAfterTheType) {
  // The object exists but carries no AdsService, so the search of the scene finds none and the
  // component is added to this object.
  auto* holder = world->CreateObject("AdsService");
  AdsService* made = AdsService::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject, holder) << "the existing object of that name gets it";
  // The new world has neither the component nor an object of that name, so Instance must make
  // both, and in this world rather than the old one.
  NewWorld();
  made = AdsService::Instance();
  ASSERT_NE(made, nullptr) << "a destroyed instance is not handed out again";
  EXPECT_EQ(made->gameObject->name, "AdsService");
  EXPECT_EQ(&made->world(), world.get());
}

TEST_F(SingletonTest, QuittingClearsTheInstance) {
  AdsService* first = Add<AdsService>("Ads");
  EXPECT_EQ(AdsService::Instance(), first);
  // After Quit the first instance is forgotten although its object still lives. It is destroyed,
  // and a frame run, before the next call, so that Other is the one left to find.
  world->Quit();
  auto* other = Add<AdsService>("Other");
  world->Destroy(first->gameObject);
  Frames(1);
  EXPECT_EQ(AdsService::Instance(), other);
}

}  // namespace
