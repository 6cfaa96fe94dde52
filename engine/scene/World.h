#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/routines/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {

// Work the frame loop runs besides the components: the wait between frames (network lockstep),
// input, web request polling, physics, rendering. See stepFrame for where each runs.
enum class FramePhase { Settle, Input, Network, Physics, Render };

// The running scene: its objects, the frame loop, time, routines and app signals.
// One world is current at a time; Time, searches and routines refer to it.
class World {
 public:
  // The clock is real in the window and simulated in tests and headless runs.
  explicit World(std::unique_ptr<Clock> clock = std::make_unique<SimulatedClock>());
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();
  static World* currentOrNull();

  // ---- objects
  Ref<GameObject> CreateGameObject(std::string name, GameObject* parent = nullptr);
  // Destruction is carried out at the end of the current frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);
  // Builds a copy of `original` (a template or a scene object) with all components and the
  // values set on them; references inside the copied tree point into the copy.
  Ref<GameObject> Instantiate(const GameObject& original, GameObject* parent = nullptr);

  // ---- searches
  // First component of type T on an active object of the scene.
  // Answered from a per-type list kept until the scene next changes.
  template <typename T>
  Ref<T> FindObjectOfType() const {
    const auto& found = componentsOfType(typeKey<T>(), [](Component& c) { return component_cast<T>(&c) != nullptr; });
    if (found.empty()) return {};
    return Ref<T>(std::shared_ptr<T>(found.front(), component_cast<T>(found.front().get())));
  }
  template <typename T>
  std::vector<Ref<T>> FindObjectsOfType() const {
    const auto& found = componentsOfType(typeKey<T>(), [](Component& c) { return component_cast<T>(&c) != nullptr; });
    std::vector<Ref<T>> out;
    out.reserve(found.size());
    for (const auto& c : found) out.emplace_back(std::shared_ptr<T>(c, component_cast<T>(c.get())));
    return out;
  }
  // Every loaded component of type T: inactive objects and templates included.
  template <typename T>
  std::vector<Ref<T>> FindObjectsOfTypeAll() const {
    std::vector<Ref<T>> out;
    auto collect = [&](GameObject& go) {
      for (auto& c : go.GetComponents<T>()) out.push_back(c);
      return true;
    };
    visitScene(collect);
    visitTemplates(collect);
    return out;
  }
  // An active object by name, or by path "Root/Child" from a scene root.
  Ref<GameObject> Find(std::string_view nameOrPath) const;
  // Any object of the scene (active or not) by path from a scene root.
  GameObject* findByPath(std::string_view path) const;
  GameObject* findByInstanceId(int id) const;
  const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

  // ---- scenes and templates (files under the assets folder)
  // Unloads the scene's objects (keeping those kept across loads) and builds the new scene.
  bool LoadScene(std::string_view assetPath);
  bool LoadSceneFromJson(const nlohmann::json& scene, std::string_view sceneName);
  const std::string& sceneName() const { return sceneName_; }
  // A template loaded from a prefab file; loaded once and kept.
  Ref<GameObject> LoadPrefab(std::string_view assetPath);
  Ref<GameObject> LoadPrefabFromJson(const nlohmann::json& prefab, std::string_view key);

  // ---- frames
  // One frame with the given real time since the previous frame.
  void stepFrame(double realDelta);
  // Headless: as many fixed frames as fit in `seconds` of real time, advancing the clock.
  void advance(double seconds);
  // Headless: exactly `frames` fixed frames.
  void advanceFrames(int frames);
  // The window: one frame measured against the injected clock.
  void tick();
  double fixedFrameDelta() const { return fixedFrameDelta_; }
  void setFixedFrameDelta(double seconds) { fixedFrameDelta_ = seconds; }
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  Clock& clock() { return *clock_; }
  RoutineRunner& routines() { return routines_; }
  void addFrameHook(FramePhase phase, std::function<void()> hook);
  // For a loop that sleeps while nothing moves (the window): real seconds until the next frame
  // something is scheduled for. 0 when a component asked for the next frame, one waits to
  // start, a message was posted or a routine waits for a frame or a condition; else a routine's
  // timed wait; infinity when only input can change anything.
  double nextFrameIn();
  // Asks for the next frame as soon as it is due (a playing animation).
  void requestFrame() { frameRequestedAt_ = time_.frameCount; }
  // Change counts for what reads the scene each frame: the structure (objects made, moved,
  // (de)activated, destroyed) and anything drawn (see GameObject::markDrawChanged).
  unsigned long long sceneVersion() const { return sceneVersion_; }
  unsigned long long drawVersion() const { return drawVersion_; }
  // Work of an engine module for every world, run after the world's own hooks of its phase
  // (web request polling, physics). Register once, from the module.
  static void addModulePhase(FramePhase phase, void (*step)(World&));

  // ---- app signals
  void sendApplicationFocus(bool hasFocus);
  void sendApplicationPause(bool paused);
  // Runs the quit step on every component, then tears the scene down.
  void quit();
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }
  // The scene is being torn down for good (quit or the world's end): what is disabled now is
  // going away, not being hidden.
  bool tornDown() const { return tornDown_; }

  // ---- send-message: an operation and one text argument for a named object.
  // Delivered at once; false (with an error line) when no component there takes it.
  bool SendMessage(std::string_view objectName, std::string_view operation, std::string_view argument);
  // Safe from any thread; delivered on the main thread at the start of the next frame.
  void PostMessage(std::string objectName, std::string operation, std::string argument);

  // Called when a world is torn down: static state of singletons and caches resets here.
  static void addTeardownHook(std::function<void()> hook);

 private:
  // Counts every change of the scene's structure or of what is active in it.
  void sceneChanged() { ++sceneVersion_; }
  unsigned long long drawChanged() { return ++drawVersion_; }

  friend class GameObject;
  friend class Component;
  friend class SceneBuilder;

  using ComponentList = std::vector<std::shared_ptr<Component>>;
  // Components of the active objects in hierarchy order, rebuilt only after the scene changed.
  struct LiveLists {
    unsigned long long version = ~0ull;
    std::shared_ptr<const ComponentList> all, updating, lateUpdating;
  };
  struct TypeQuery {
    unsigned long long version = ~0ull;
    ComponentList found;
  };

  template <typename T>
  static const void* typeKey() {
    static const char key = 0;
    return &key;
  }
  const ComponentList& componentsOfType(const void* key, bool (*matches)(Component&)) const;
  const LiveLists& liveLists() const;

  // Lifecycle steps (GameObject and Component call them when flags change).
  void activate(GameObject& root);
  void deactivate(GameObject& root);
  void awakeAndEnable(Component& component);
  void disable(Component& component);

  void visitScene(const std::function<bool(GameObject&)>& visitor) const;
  void visitTemplates(const std::function<bool(GameObject&)>& visitor) const;
  std::shared_ptr<GameObject> makeObject(std::string name);
  void attachRoot(const std::shared_ptr<GameObject>& object);
  void detachRoot(GameObject& object);
  void runStarts();
  void runUpdates(bool late);
  void runPhase(FramePhase phase);
  void deliverPostedMessages();
  void processDestroyQueue();
  void destroyNow(GameObject& object);
  void destroyNow(Component& component);
  void destroyAll();
  std::shared_ptr<const ComponentList> liveComponents() const { return liveLists().all; }

  std::unique_ptr<Clock> clock_;
  double lastClock_ = 0.0;
  double fixedFrameDelta_ = 1.0 / 60.0;
  TimeState time_;
  RoutineRunner routines_{&time_};
  std::vector<std::shared_ptr<GameObject>> roots_;
  std::vector<std::shared_ptr<GameObject>> templates_;
  std::vector<std::pair<std::string, std::shared_ptr<GameObject>>> prefabCache_;
  std::vector<std::weak_ptr<GameObject>> destroyObjects_;
  std::vector<std::weak_ptr<Component>> destroyComponents_;
  std::vector<std::pair<FramePhase, std::shared_ptr<std::function<void()>>>> hooks_;
  unsigned long long sceneVersion_ = 0;
  unsigned long long drawVersion_ = 0;
  // The scene version at which the last start pass found nothing to start.
  unsigned long long startsLookedAt_ = ~0ull;
  mutable LiveLists live_;
  mutable std::unordered_map<const void*, TypeQuery> typeQueries_;
  // Components awoken but not yet started: the start pass looks only while there are any.
  int unstarted_ = 0;
  int frameRequestedAt_ = -1;
  std::mutex postedMutex_;
  struct PostedMessage {
    std::string objectName, operation, argument;
  };
  std::vector<PostedMessage> posted_;
  std::string sceneName_;
  bool quitRequested_ = false;
  bool tornDown_ = false;
  World* previous_ = nullptr;
  TimeState* previousTime_ = nullptr;
};

}  // namespace engine
