/*
 * Turns scene assets of the installed content into live scenes, at once or after a number of
 * frames. Both ways end in Build; the delayed one queues an operation in pending_, and Step,
 * hooked to the world's end of frame, counts its frames and builds when enough have passed. The
 * hook captures this, so the manager must outlive its use by the world.
 */
#include "platform/content/scene_manager.h"

#include <algorithm>

#include "platform/content/content.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {
  // Loads advance between frames, after everything the frame ran.
  world.endOfFrame.Add([this] { Step(); });
}

int SceneManager::sceneCountInBuildSettings() const {
  const LoadedContent* content = world_.Find<LoadedContent>();
  return content && content->set ? static_cast<int>(content->set->scenes.size()) : 0;
}

namespace {
const SceneAsset* FindAsset(World& world, int buildIndex) {
  const LoadedContent* content = world.Find<LoadedContent>();
  return content && content->set ? content->set->FindScene(buildIndex) : nullptr;
}
}  // namespace

Scene* SceneManager::Build(const SceneAsset& asset, bool additive) {
  // The old roots go before the new ones are built, so this loop can't reach the new objects, and
  // a failed build doesn't bring the old ones back.
  if (!additive) {
    for (GameObject* root : world_.RootObjects())
      world_.Destroy(root);
  }
  Scene* scene = world_.CreateScene(asset.name, asset.buildIndex);
  if (!additive) world_.SetActiveScene(scene);
  std::vector<const TemplateNode*> roots;
  for (const TemplateNode& node : asset.roots)
    roots.push_back(&node);
  std::string error;
  if (!world_.BuildScene(*scene, roots, &error)) {
    // Content is checked before the game starts, so this means a template was changed at run time.
    Log::Line("scene \"" + asset.name + "\" failed to load: " + error);
    return nullptr;
  }
  return scene;
}

Scene* SceneManager::LoadScene(int buildIndex, bool additive) {
  const SceneAsset* asset = FindAsset(world_, buildIndex);
  if (!asset) {
    Log::Line("no scene with build index " + std::to_string(buildIndex));
    return nullptr;
  }
  return Build(*asset, additive);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, bool additive) {
  const SceneAsset* asset = FindAsset(world_, buildIndex);
  if (!asset) {
    Log::Line("no scene with build index " + std::to_string(buildIndex));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // This points into the content set, which must stay alive until the operation is built.
  op->asset_ = asset;
  op->additive_ = additive;
  pending_.push_back(op);
  return op;
}

void SceneManager::Step() {
  // Loads started while a completion runs wait for the next frame.
  std::vector<std::shared_ptr<AsyncOperation>> running = pending_;
  const int frames = std::max(1, framesToLoad);
  for (const auto& op : running) {
    ++op->framesWaited_;
    if (op->framesWaited_ < frames) {
      // With frames at 4, progress reads 0.225, 0.45 and 0.675, then 1 once the fourth step has
      // built the scene.
      op->progress = 0.9f * static_cast<float>(op->framesWaited_) / static_cast<float>(frames);
      continue;
    }
    std::erase(pending_, op);
    op->scene = Build(*op->asset_, op->additive_);
    // A failed build finishes the operation too, with scene null, so listeners must check scene.
    op->progress = 1;
    op->isDone = true;
    op->completed.Invoke();
  }
}

}  // namespace engine
