#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {
namespace {

World* currentWorld = nullptr;

std::vector<std::function<void()>>& teardownHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

template <typename Visit>
bool visitTree(const std::shared_ptr<GameObject>& object, Visit& visit) {
  if (object->destroyed()) return true;
  if (!visit(*object)) return false;
  const auto children = object->children();  // the visitor may not change the tree, but be safe
  for (const auto& child : children)
    if (!visitTree(child, visit)) return false;
  return true;
}

void collectTree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (const auto& child : object.children()) collectTree(*child, out);
}

}  // namespace

World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)), previous_(currentWorld) {
  lastClock_ = clock_->now();
  currentWorld = this;
}

World::~World() {
  destroyAll();
  routines_.clear();
  templates_.clear();
  prefabCache_.clear();
  for (auto& hook : teardownHooks()) hook();
  currentWorld = previous_;
}

World& World::current() { return *currentWorld; }
World* World::currentOrNull() { return currentWorld; }

void World::addTeardownHook(std::function<void()> hook) { teardownHooks().push_back(std::move(hook)); }

// ---------------------------------------------------------------- objects

std::shared_ptr<GameObject> World::makeObject(std::string name) {
  return std::shared_ptr<GameObject>(new GameObject(*this, std::move(name)));
}

Ref<GameObject> World::CreateGameObject(std::string name, GameObject* parent) {
  auto object = makeObject(std::move(name));
  object->live_ = true;
  if (parent) {
    object->parent_ = parent;
    parent->children_.push_back(object);
  } else {
    roots_.push_back(object);
  }
  return object->ref();
}

void World::attachRoot(const std::shared_ptr<GameObject>& object) { roots_.push_back(object); }

void World::detachRoot(GameObject& object) {
  std::erase_if(roots_, [&](const auto& r) { return r.get() == &object; });
}

void World::Destroy(GameObject& object) {
  if (object.template_) {
    Log::error("Destroying templates is not permitted: '" + object.name() + "'");
    return;
  }
  destroyObjects_.push_back(object.weak_from_this());
}

void World::Destroy(Component& component) {
  destroyComponents_.push_back(std::static_pointer_cast<Component>(component.shared_from_this()));
}

void World::DontDestroyOnLoad(GameObject& object) { object.root().persistent_ = true; }

Ref<GameObject> World::Instantiate(const GameObject& original, GameObject* parent) {
  const nlohmann::json stored = SceneBuilder::serialize(original);
  SceneBuilder builder(*this, false);
  auto copy = builder.build(stored, parent);
  if (!copy) return {};
  copy->setName(original.name() + "(Clone)");
  builder.fillFields();
  if (!parent) roots_.push_back(copy);
  std::vector<GameObject*> tree;
  collectTree(*copy, tree);
  for (GameObject* go : tree) go->live_ = true;
  if (copy->activeInHierarchy()) activate(*copy);
  return copy->ref();
}

// ---------------------------------------------------------------- lifecycle

void World::awakeAndEnable(Component& component) {
  if (component.destroyed()) return;
  if (!component.awoken_) {
    component.awoken_ = true;
    component.Awake();
  }
  if (component.enabled_ && !component.enableCalled_ && !component.destroyed() &&
      component.gameObject_->activeInHierarchy()) {
    component.enableCalled_ = true;
    component.OnEnable();
  }
}

void World::disable(Component& component) {
  if (!component.enableCalled_) return;
  component.enableCalled_ = false;
  component.OnDisable();
}

void World::activate(GameObject& root) {
  if (!root.activeInHierarchy()) return;
  const auto components = root.components_;
  for (const auto& c : components) {
    if (!root.activeInHierarchy()) return;  // a step deactivated the object
    awakeAndEnable(*c);
  }
  const auto children = root.children_;
  for (const auto& child : children)
    if (child->activeSelf_ && !child->destroyed()) activate(*child);
}

void World::deactivate(GameObject& root) {
  const auto components = root.components_;
  for (const auto& c : components) {
    routines_.stopAll(c.get());
    disable(*c);
  }
  const auto children = root.children_;
  for (const auto& child : children)
    if (child->activeSelf_) deactivate(*child);
}

// ---------------------------------------------------------------- destruction

void World::destroyNow(GameObject& object) {
  if (object.destroyed()) return;
  auto keepAlive = object.shared_from_this();
  std::vector<GameObject*> tree;
  collectTree(object, tree);
  for (GameObject* go : tree)
    for (const auto& c : go->components_) {
      routines_.stopAll(c.get());
      disable(*c);
    }
  for (GameObject* go : tree) {
    const auto components = go->components_;
    for (const auto& c : components) {
      if (c->destroyed()) continue;
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
    }
    go->destroyed_ = true;
  }
  if (object.parent_) {
    std::erase_if(object.parent_->children_, [&](const auto& c) { return c.get() == &object; });
    object.parent_ = nullptr;
  } else {
    detachRoot(object);
  }
}

void World::destroyNow(Component& component) {
  if (component.destroyed()) return;
  auto keepAlive = component.shared_from_this();
  routines_.stopAll(&component);
  disable(component);
  if (component.awoken_) component.OnDestroy();
  component.destroyed_ = true;
  if (GameObject* owner = component.gameObject_)
    std::erase_if(owner->components_, [&](const auto& c) { return c.get() == &component; });
}

void World::processDestroyQueue() {
  // Destruction steps may ask for more destruction; carry it all out before the frame ends.
  for (int pass = 0; pass < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++pass) {
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& weak : components)
      if (auto c = weak.lock()) destroyNow(*c);
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& weak : objects)
      if (auto go = weak.lock()) destroyNow(*go);
  }
}

void World::destroyAll() {
  if (tornDown_) return;
  tornDown_ = true;
  const auto roots = roots_;
  for (const auto& root : roots) destroyNow(*root);
  roots_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
}

// ---------------------------------------------------------------- searches

void World::visitScene(const std::function<bool(GameObject&)>& visitor) const {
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
    return found && found->activeInHierarchy() ? found->ref() : Ref<GameObject>{};
  }
  GameObject* found = nullptr;
  visitScene([&](GameObject& go) {
    if (go.activeInHierarchy() && go.name() == nameOrPath) found = &go;
    return found == nullptr;
  });
  return found ? found->ref() : Ref<GameObject>{};
}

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

std::vector<std::shared_ptr<Component>> World::liveComponents() const {
  std::vector<std::shared_ptr<Component>> out;
  visitScene([&](GameObject& go) {
    if (go.activeInHierarchy())
      for (const auto& c : go.components_) out.push_back(c);
    return true;
  });
  return out;
}

// ---------------------------------------------------------------- scenes and templates

bool World::LoadScene(std::string_view assetPath) {
  auto text = Resources::loadText(assetPath);
  if (!text) {
    Log::error("Scene '" + std::string(assetPath) + "' couldn't be loaded: no such asset");
    return false;
  }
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
  for (const auto& root : roots)
    if (!root->persistent_) destroyNow(*root);
  sceneName_ = std::string(sceneName);

  SceneBuilder builder(*this, false);
  std::vector<std::shared_ptr<GameObject>> built;
  for (const auto& definition : scene["objects"])
    if (auto object = builder.build(definition, nullptr)) built.push_back(object);
  builder.fillFields();
  for (const auto& object : built) {
    roots_.push_back(object);
    std::vector<GameObject*> tree;
    collectTree(*object, tree);
    for (GameObject* go : tree) go->live_ = true;
  }
  for (const auto& object : built)
    if (!object->destroyed() && object->activeInHierarchy()) activate(*object);
  return true;
}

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

Ref<GameObject> World::LoadPrefabFromJson(const nlohmann::json& prefab, std::string_view key) {
  SceneBuilder builder(*this, true);
  auto object = builder.build(prefab, nullptr);
  if (!object) return {};
  builder.fillFields();
  templates_.push_back(object);
  prefabCache_.emplace_back(std::string(key), object);
  return object->ref();
}

// ---------------------------------------------------------------- frames

void World::addFrameHook(FramePhase phase, std::function<void()> hook) { hooks_.emplace_back(phase, std::move(hook)); }

void World::runHooks(FramePhase phase) {
  const auto hooks = hooks_;
  for (const auto& [p, hook] : hooks)
    if (p == phase) hook();
}

void World::runStarts() {
  // Components that appear during a start step get theirs in the same pass.
  for (int pass = 0; pass < 16; ++pass) {
    bool any = false;
    for (const auto& c : liveComponents()) {
      if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      any = true;
      c->Start();
    }
    if (!any) return;
  }
}

void World::runUpdates(bool late) {
  for (const auto& c : liveComponents()) {
    if (!c->started_ || !c->isActiveAndEnabled()) continue;
    if (late) {
      c->LateUpdate();
    } else {
      c->Update();
    }
  }
}

void World::stepFrame(double realDelta) {
  if (tornDown_) return;
  time_.beginFrame(realDelta);
  runHooks(FramePhase::Input);
  deliverPostedMessages();
  runHooks(FramePhase::Network);
  WebRequests::poll();
  runStarts();
  runUpdates(false);
  routines_.step();
  runUpdates(true);
  processDestroyQueue();
  runHooks(FramePhase::Render);
}

void World::advance(double seconds) {
  const auto frames = static_cast<long long>(std::llround(seconds / fixedFrameDelta_));
  for (long long i = 0; i < frames && !quitRequested_; ++i) {
    if (auto* simulated = dynamic_cast<SimulatedClock*>(clock_.get())) simulated->advance(fixedFrameDelta_);
    stepFrame(fixedFrameDelta_);
  }
}

void World::advanceFrames(int frames) { advance(frames * fixedFrameDelta_); }

void World::tick() {
  const double now = clock_->now();
  // Long stalls (a dragged window, a debugger) count as one slow frame, not a jump in time.
  const double delta = std::clamp(now - lastClock_, 0.0, 1.0 / 3.0);
  lastClock_ = now;
  stepFrame(delta);
}

// ---------------------------------------------------------------- app signals

void World::sendApplicationFocus(bool hasFocus) {
  for (const auto& c : liveComponents())
    if (c->awoken_ && !c->destroyed()) c->OnApplicationFocus(hasFocus);
}

void World::sendApplicationPause(bool paused) {
  for (const auto& c : liveComponents())
    if (c->awoken_ && !c->destroyed()) c->OnApplicationPause(paused);
}

void World::quit() {
  if (tornDown_) return;
  for (const auto& c : liveComponents())
    if (c->awoken_ && !c->destroyed()) c->OnApplicationQuit();
  quitRequested_ = true;
  destroyAll();
}

// ---------------------------------------------------------------- send-message

bool World::SendMessage(std::string_view objectName, std::string_view operation, std::string_view argument) {
  auto target = Find(objectName);
  if (!target) {
    Log::error("SendMessage: object '" + std::string(objectName) + "' not found for " + std::string(operation));
    return false;
  }
  bool received = false;
  const auto components = target->components();
  for (const auto& c : components)
    if (!c->destroyed() && c->receiveMessage(operation, argument)) received = true;
  if (!received) Log::error("SendMessage " + std::string(operation) + " has no receiver!");
  return received;
}

void World::PostMessage(std::string objectName, std::string operation, std::string argument) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back({std::move(objectName), std::move(operation), std::move(argument)});
}

void World::deliverPostedMessages() {
  std::vector<PostedMessage> messages;
  {
    std::lock_guard lock(postedMutex_);
    messages.swap(posted_);
  }
  for (const auto& m : messages) SendMessage(m.objectName, m.operation, m.argument);
}

}  // namespace engine
