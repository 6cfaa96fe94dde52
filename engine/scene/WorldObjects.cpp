// The object registry: creating, cloning and finding objects, and the lists of live
// components that the frame loop and the searches read.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneBuilder.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldTree.h"

namespace engine {

std::shared_ptr<GameObject> World::makeObject(std::string name) {
  return std::shared_ptr<GameObject>(new GameObject(*this, std::move(name)));
}

Ref<GameObject> World::CreateGameObject(std::string name, GameObject* parent) {
  auto object = makeObject(std::move(name));
  // Marked live and linked into the tree before refreshActive and sceneChanged run, so both see
  // the object in its final place. Either the parent's child list or roots_ holds the owning
  // pointer.
  object->live_ = true;
  if (parent) {
    object->parent_ = parent;
    parent->children_.push_back(object);
  } else {
    roots_.push_back(object);
  }
  object->refreshActive();
  sceneChanged();
  return object->ref();
}

void World::attachRoot(const std::shared_ptr<GameObject>& object) {
  roots_.push_back(object);
  sceneChanged();
}

void World::detachRoot(GameObject& object) {
  std::erase_if(roots_, [&](const auto& r) { return r.get() == &object; });
  sceneChanged();
}

// Marks the root rather than the object itself, because scene loading checks the flag on roots
// only. The whole tree is kept as a result.
void World::DontDestroyOnLoad(GameObject& object) { object.root().persistent_ = true; }

// Clones by serializing the original to JSON and building a new tree from that, so the copy holds
// what the serializer writes. A failed build gives an empty reference and leaves the scene lists
// untouched.
Ref<GameObject> World::Instantiate(const GameObject& original, GameObject* parent) {
  const nlohmann::json stored = SceneBuilder::serialize(original);
  SceneBuilder builder(*this, false);
  auto copy = builder.build(stored, parent);
  if (!copy) return {};
  copy->setName(original.name() + "(Clone)");
  builder.fillFields();
  // With a parent given, the builder has already received it, so only a parentless copy joins the
  // roots.
  if (!parent) roots_.push_back(copy);
  std::vector<GameObject*> tree;
  collectTree(*copy, tree);
  // The whole tree is flagged live and the scene version moved on before activation, so code run
  // by activate() already finds the copy in the scene.
  for (GameObject* go : tree) go->live_ = true;
  sceneChanged();
  if (copy->activeInHierarchy()) activate(*copy);
  return copy->ref();
}

// ---------------------------------------------------------------- searches

void World::visitScene(const std::function<bool(GameObject&)>& visitor) const {
  // Walks a snapshot, whose shared pointers also keep the roots in memory, so a visitor that
  // changes roots_ doesn't break the loop.
  const auto roots = roots_;
  for (const auto& root : roots)
    if (!visitTree(root, visitor)) return;
}

void World::visitTemplates(const std::function<bool(GameObject&)>& visitor) const {
  const auto templates = templates_;
  for (const auto& t : templates)
    if (!visitTree(t, visitor)) return;
}

Ref<GameObject> World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* found = findByPath(nameOrPath);
    // findByPath ignores the active state, so it is checked here on the object found.
    return found && found->activeInHierarchy() ? found->ref() : Ref<GameObject>{};
  }
  GameObject* found = nullptr;
  visitScene([&](GameObject& go) {
    if (go.activeInHierarchy() && go.name() == nameOrPath) found = &go;
    // Returning false ends the walk, so the first match in depth-first order wins.
    return found == nullptr;
  });
  return found ? found->ref() : Ref<GameObject>{};
}

// Splits off the root's name and leaves the rest to findChild: "/A/B/C" becomes "A" and "B/C".
// Roots may share a name, so when one has no such child the search goes on with the next.
GameObject* World::findByPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const auto& root : roots_)
    if (!root->destroyed() && root->name() == first) {
      if (rest.empty()) return root.get();
      if (GameObject* found = root->findChild(rest)) return found;
    }
  return nullptr;
}

// Unlike Find, this also matches inactive objects, and it turns to the prefab templates when the
// scene has no such id.
GameObject* World::findByInstanceId(int id) const {
  GameObject* found = nullptr;
  auto match = [&](GameObject& go) {
    if (go.GetInstanceID() == id) found = &go;
    return found == nullptr;
  };
  visitScene(match);
  if (!found) visitTemplates(match);
  return found;
}

// ---------------------------------------------------------------- live lists

namespace {

// A destroyed object cuts off its whole subtree. An inactive one only withholds its own
// components, and its children are still visited.
void collectLive(const GameObject& object, std::vector<std::shared_ptr<Component>>& out) {
  if (object.destroyed()) return;
  if (object.activeInHierarchy())
    for (const auto& c : object.components()) out.push_back(c);
  for (const auto& child : object.children()) collectLive(*child, out);
}

}  // namespace

// Rebuilds the lists only when sceneVersion_ has moved since the last build, so a change to the
// tree has to go through sceneChanged() to show up here.
const World::LiveLists& World::liveLists() const {
  if (live_.version == sceneVersion_) return live_;
  // New lists are made instead of clearing the old ones, so a loop holding an earlier shared
  // pointer keeps its list intact.
  auto all = std::make_shared<ComponentList>();
  for (const auto& root : roots_) collectLive(*root, *all);
  auto updating = std::make_shared<ComponentList>();
  auto lateUpdating = std::make_shared<ComponentList>();
  for (const auto& c : *all) {
    if (!c->noUpdate_) updating->push_back(c);
    if (!c->noLateUpdate_) lateUpdating->push_back(c);
  }
  live_.all = std::move(all);
  live_.updating = std::move(updating);
  live_.lateUpdating = std::move(lateUpdating);
  live_.version = sceneVersion_;
  return live_;
}

// Results are cached under `key` alone, so one key must always come with the same `matches` test.
// The returned reference is to the cached list, which is cleared and refilled in place after the
// scene changes.
const World::ComponentList& World::componentsOfType(const void* key, bool (*matches)(Component&)) const {
  auto& query = typeQueries_[key];
  if (query.version == sceneVersion_) return query.found;
  query.found.clear();
  for (const auto& c : *liveLists().all)
    if (!c->destroyed() && matches(*c)) query.found.push_back(c);
  query.version = sceneVersion_;
  return query.found;
}

}  // namespace engine
