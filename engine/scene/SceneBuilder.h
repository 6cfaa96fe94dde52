#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Fields.h"

namespace engine {

class World;

// Builds object trees from their stored form (scene files, prefab files, clones).
// Objects are created first, then the values of their components are filled (so references
// can point anywhere in the tree), and only then may the world run their lifecycle steps.
// The values are read from the definitions in place: a definition given to build must stay
// unchanged until fillFields has run.
class SceneBuilder final : public ReferenceResolver {
 public:
  SceneBuilder(World& world, bool asTemplate) : world_(world), asTemplate_(asTemplate) {}

  std::shared_ptr<GameObject> build(const nlohmann::json& definition, GameObject* parent);
  void fillFields();
  const std::vector<GameObject*>& builtRoots() const { return builtRoots_; }

  GameObject* resolve(const nlohmann::json& reference) override;
  nlohmann::json encode(const GameObject* target) override;

  // The stored form of a live tree, references written by instance id.
  static nlohmann::json serialize(const GameObject& object);

 private:
  std::shared_ptr<GameObject> buildNode(const nlohmann::json& definition, GameObject* parent);
  GameObject* resolvePath(std::string_view path);

  World& world_;
  bool asTemplate_;
  // Each component with its stored values (null: none).
  std::vector<std::pair<std::shared_ptr<Component>, const nlohmann::json*>> pending_;
  // The stored forms of template instances, read by fillFields.
  std::vector<std::unique_ptr<nlohmann::json>> expanded_;
  std::vector<GameObject*> builtRoots_;
  std::map<int, GameObject*> byOriginalId_;
};

// Writes references as instance ids (cloning).
class InstanceIdWriter final : public ReferenceResolver {
 public:
  GameObject* resolve(const nlohmann::json&) override { return nullptr; }
  nlohmann::json encode(const GameObject* target) override;
};

}  // namespace engine
