#pragma once
// Scenes by build index, from the content folder (0 is the loader, 1 the game). A scene is built
// all at once: every object exists before any wakes. Asynchronous loads finish over a few
// frames, reporting progress that the game polls once per frame, the way a background load would.
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"

namespace engine {

class Scene;
class World;
struct SceneAsset;

// A running scene load: progress from 0 to 1, done once the scene's objects exist.
class AsyncOperation {
 public:
  float progress = 0;
  bool isDone = false;
  Scene* scene = nullptr;  // the loaded scene once done (null if it failed to build)
  Event<> completed;

 private:
  friend class SceneManager;
  const SceneAsset* asset_ = nullptr;
  bool additive_ = false;
  int framesWaited_ = 0;
};

class SceneManager {
 public:
  explicit SceneManager(World& world);

  int sceneCountInBuildSettings() const;
  // Builds the scene now. Single mode first destroys the objects of every loaded scene and makes
  // the new one active; additive mode leaves them and the active scene as they are.
  Scene* LoadScene(int buildIndex, bool additive = false);
  // Starts a load that completes after `framesToLoad` frames; null for an unknown index.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, bool additive = false);
  bool IsLoading() const { return !pending_.empty(); }

  // Frames an asynchronous load takes; its progress rises evenly until the last, when it builds.
  int framesToLoad = 3;

 private:
  void Step();
  Scene* Build(const SceneAsset& asset, bool additive);
  World& world_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
};

}  // namespace engine
