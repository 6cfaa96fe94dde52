/*
 * Drives game objects through a headless world and checks which lifecycle callbacks a component
 * receives and in what order. A Recorder component appends each step to one shared journal, which
 * the tests compare as a whole after they activate, disable, destroy or quit. Some callbacks come
 * at once and others only when a frame runs, so the place of each frames() call matters. The
 * remaining tests look objects up by type, name and path and send messages to named objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "support/HeadlessWorld.h"

namespace {

// Shared by all Recorder instances, so the fixture empties it before each test; otherwise steps
// from an earlier test would show up in the comparisons.
std::vector<std::string> journal;

// Writes every lifecycle step it receives into the journal as "<object>.<step>".
class Recorder : public engine::Component {
 public:
  std::string tag;
  void Reflect(engine::FieldVisitor& f) override { f("tag", tag); }

 protected:
  // A tag that is set takes the place of the object's name in the entry.
  void note(const char* step) { journal.push_back((tag.empty() ? name() : tag) + "." + step); }
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override { note("Update"); }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }
  void OnApplicationFocus(bool focus) override { note(focus ? "Focus" : "Unfocus"); }
  void OnApplicationPause(bool paused) override { note(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { note("Quit"); }
};
// The prefab JSON in the search test refers to the component by this string.
ENGINE_REGISTER_COMPONENT(Recorder, "Recorder")

class LifecycleTest : public testing_support::HeadlessWorldTest {
 protected:
  LifecycleTest() { journal.clear(); }
};

TEST_F(LifecycleTest, AddComponentRunsAwakeAndEnableAtOnceAndStartBeforeTheFirstUpdate) {
  auto go = world().CreateGameObject("A");
  go->AddComponent<Recorder>();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate",
                                               "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilFirstActivation) {
  auto go = world().CreateGameObject("A");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  frames(1);
  EXPECT_TRUE(journal.empty());
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  // Awake appears once although the object was activated twice. Start is absent because no frame
  // has run since the first activation.
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotEnabledNorStarted) {
  auto go = world().CreateGameObject("A");
  go->SetActive(false);
  auto rec = go->AddComponent<Recorder>();
  // Has to happen while the object is inactive; on an active one AddComponent would already have
  // run OnEnable.
  rec->setEnabled(false);
  go->SetActive(true);
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake"}));
  rec->setEnabled(true);
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DestructionIsCarriedOutAtTheEndOfTheFrameAndNullsEveryHandle) {
  auto parent = world().CreateGameObject("P");
  auto child = world().CreateGameObject("C", parent.get());
  auto rec = child->AddComponent<Recorder>();
  parent->AddComponent<Recorder>();
  frames(1);
  // Drops the steps of creation and the first frame, so the list below begins with the frame that
  // carries out the destruction.
  journal.clear();

  world().Destroy(*parent);
  EXPECT_TRUE(parent);  // still there until the frame ends
  EXPECT_TRUE(rec);
  frames(1);
  EXPECT_FALSE(parent);
  // The child goes with its parent, and its handles turn null although nobody reset them.
  EXPECT_FALSE(child);
  EXPECT_FALSE(rec);
  EXPECT_TRUE(rec == nullptr);
  // The frame still ran its updates before the destruction.
  EXPECT_EQ(journal, (std::vector<std::string>{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable",
                                               "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
}

TEST_F(LifecycleTest, FocusPauseAndQuitReachAwokenComponentsOfActiveObjects) {
  world().CreateGameObject("A")->AddComponent<Recorder>();
  auto hidden = world().CreateGameObject("B");
  hidden->SetActive(false);
  // B is never activated, so its component is never awoken and gets none of the calls below, not
  // even OnDestroy on quitting.
  hidden->AddComponent<Recorder>();
  journal.clear();
  world().sendApplicationFocus(false);
  world().sendApplicationPause(true);
  world().sendApplicationPause(false);
  world().sendApplicationFocus(true);
  // No frame follows, so quit() itself has to disable and destroy the components after telling
  // them.
  world().quit();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Unfocus", "A.Pause", "A.Resume", "A.Focus", "A.Quit", "A.OnDisable",
                                               "A.OnDestroy"}));
  EXPECT_TRUE(world().quitRequested());
}

TEST_F(LifecycleTest, SearchesByTypeAndName) {
  auto a = world().CreateGameObject("A");
  a->AddComponent<Recorder>();
  auto b = world().CreateGameObject("B");
  auto deep = world().CreateGameObject("Deep", b.get());
  deep->AddComponent<Recorder>();
  a->SetActive(false);
  // The prefab carries a Recorder but is not part of the live scene. FindObjectsOfTypeAll counts
  // it together with the inactive A and with Deep, which makes 3, while the plain searches see
  // only Deep.
  world().LoadPrefabFromJson({{"name", "Template"}, {"components", {{{"type", "Recorder"}}}}}, "t");

  EXPECT_EQ(world().FindObjectOfType<Recorder>()->name(), "Deep");
  EXPECT_EQ(world().FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(world().FindObjectsOfTypeAll<Recorder>().size(), 3u);
  EXPECT_EQ(world().Find("Deep").get(), deep.get());
  EXPECT_EQ(world().Find("B/Deep").get(), deep.get());
  EXPECT_FALSE(world().Find("A"));  // inactive
  // Unlike Find, findByPath returns inactive objects as well.
  EXPECT_EQ(world().findByPath("A"), a.get());
}

TEST_F(LifecycleTest, SendMessageReachesTheNamedObjectsHandler) {
  auto go = world().CreateGameObject("Plugin");
  auto rec = go->AddComponent<Recorder>();
  std::string got;
  // The argument is a view, so the handler copies it into a string that stays valid after the
  // call.
  rec->setMessageHandler("OnAnswer", [&](std::string_view arg) { got = arg; });
  EXPECT_TRUE(world().SendMessage("Plugin", "OnAnswer", "yes"));
  EXPECT_EQ(got, "yes");
  EXPECT_FALSE(world().SendMessage("Plugin", "Unknown", ""));
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "SendMessage Unknown has no receiver!"));

  // PostMessage only queues the message and the next frame delivers it, so the old value must
  // still be there right after the call.
  world().PostMessage("Plugin", "OnAnswer", "later");
  EXPECT_EQ(got, "yes");
  frames(1);
  EXPECT_EQ(got, "later");
}

}  // namespace
