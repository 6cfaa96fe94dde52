// Scene and prefab files: unloading the old scene, building the new one, the template cache.
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldTree.h"

namespace engine {

// Reading and parsing both happen before anything is unloaded, so a missing or malformed file
// leaves the current scene running.
bool World::LoadScene(std::string_view assetPath) {
  auto text = Resources::loadText(assetPath);
  if (!text) {
    Log::error("Scene '" + std::string(assetPath) + "' couldn't be loaded: no such asset");
    return false;
  }
  // The last argument turns exceptions off; a syntax error comes back as a discarded value
  // instead.
  auto scene = nlohmann::json::parse(*text, nullptr, false);
  if (scene.is_discarded()) {
    Log::error("Scene '" + std::string(assetPath) + "' couldn't be loaded: not valid JSON");
    return false;
  }
  return LoadSceneFromJson(scene, assetPath);
}

bool World::LoadSceneFromJson(const nlohmann::json& scene, std::string_view sceneName) {
  if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
    Log::error("Scene '" + std::string(sceneName) + "' has no object list");
    return false;
  }
  // Unload the previous scene, keeping what is kept across loads.
  const auto roots = roots_;
  // Loops over a copy, since destroying a root may take it out of roots_.
  for (const auto& root : roots)
    if (!root->persistent_) destroyNow(*root);
  sceneName_ = std::string(sceneName);

  SceneBuilder builder(*this, false);
  std::vector<std::shared_ptr<GameObject>> built;
  for (const auto& definition : scene["objects"])
    if (auto object = builder.build(definition, nullptr)) built.push_back(object);
  // Runs once after all definitions are built, so a field can refer to an object that comes later
  // in the list.
  builder.fillFields();
  // All objects are registered and flagged live before the first one is activated; activation code
  // in one can then find the others. Activation may also destroy a later object, hence the check
  // in the last loop.
  for (const auto& object : built) {
    roots_.push_back(object);
    std::vector<GameObject*> tree;
    collectTree(*object, tree);
    for (GameObject* go : tree) go->live_ = true;
  }
  sceneChanged();
  for (const auto& object : built)
    if (!object->destroyed() && object->activeInHierarchy()) activate(*object);
  return true;
}

// A cached prefab is returned without touching the file again.
Ref<GameObject> World::LoadPrefab(std::string_view assetPath) {
  for (const auto& [key, object] : prefabCache_)
    if (key == assetPath) return object->ref();
  auto text = Resources::loadText(assetPath);
  if (!text) {
    Log::error("Prefab '" + std::string(assetPath) + "' couldn't be loaded: no such asset");
    return {};
  }
  auto prefab = nlohmann::json::parse(*text, nullptr, false);
  if (prefab.is_discarded()) {
    Log::error("Prefab '" + std::string(assetPath) + "' couldn't be loaded: not valid JSON");
    return {};
  }
  return LoadPrefabFromJson(prefab, assetPath);
}

// The template goes into templates_, not roots_, and is neither flagged live nor activated, so
// Find and the live lists don't see it. Loading twice under one key stores both, and LoadPrefab
// returns the earlier.
Ref<GameObject> World::LoadPrefabFromJson(const nlohmann::json& prefab, std::string_view key) {
  SceneBuilder builder(*this, true);
  auto object = builder.build(prefab, nullptr);
  if (!object) return {};
  builder.fillFields();
  templates_.push_back(object);
  prefabCache_.emplace_back(std::string(key), object);
  return object->ref();
}

}  // namespace engine
