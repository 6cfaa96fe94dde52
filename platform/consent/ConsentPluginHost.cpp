/*
 * Answers a consent question by one of two routes, both ending in Deliver. AnswerAfter starts a
 * coroutine that waits and then delivers the answers it was given. ShowDialog opens the dialog,
 * whose callback saves the choice and then delivers it. The delayed route carries its own copy of
 * the target name, while the dialog route reads dialogTarget_ when the answer comes.
 */
#include "platform/consent/ConsentPluginHost.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "platform/consent/ConsentChoice.h"
#include "platform/consent/ConsentDialog.h"

namespace platform::consent {

ConsentPluginHost& ConsentPluginHost::Create() {
  auto& world = engine::World::current();
  auto object = world.CreateGameObject("ConsentPlugin");
  world.DontDestroyOnLoad(*object);
  object->AddComponent<engine::Canvas>()->setSortingOrder(SORTING_ORDER);
  auto scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->setReferenceResolution({540.0f, 960.0f});
  scaler->setScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
  object->AddComponent<engine::GraphicRaycaster>();
  return *object->AddComponent<ConsentPluginHost>();
}

void ConsentPluginHost::Deliver(const std::string& objectName, bool ads, bool analytics) {
  engine::Log::log(std::string("ConsentPlugin: answering ads=") + (ads ? "true" : "false") +
                   " analytics=" + (analytics ? "true" : "false") + " to " + objectName);
  auto& world = engine::World::current();
  world.SendMessage(objectName, "submitUserConsentAds", ads ? "true" : "false");
  world.SendMessage(objectName, "submitUserConsentAnalytics", analytics ? "true" : "false");
}

void ConsentPluginHost::AnswerAfter(std::string objectName, bool ads, bool analytics, double seconds) {
  StartCoroutine(AnswerRoutine(std::move(objectName), ads, analytics, seconds));
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine ConsentPluginHost::AnswerRoutine(std::string objectName, bool ads, bool analytics, double seconds) {
  // A plugin answers later, never inside the call that asked.
  if (seconds > 0) {
    co_await engine::WaitForSecondsRealtime{static_cast<float>(seconds)};
  } else {
    co_await engine::NextFrame{};
  }
  Deliver(objectName, ads, analytics);
}

ConsentDialog* ConsentPluginHost::ShowDialog(std::string objectName) {
  // Set before the check for an open dialog: asked for "A" and then "B", the one dialog answers to
  // "B".
  dialogTarget_ = std::move(objectName);
  if (ConsentDialog* open = dialog_.get()) return open;
  auto& world = gameObject().world();
  auto source = world.LoadPrefab(ConsentDialog::PREFAB);
  auto object = source ? world.Instantiate(*source, &gameObject()) : nullptr;
  if (!object) {
    engine::Log::error(std::string("ConsentPlugin: the dialog template ") + ConsentDialog::PREFAB + " is missing");
    return nullptr;
  }
  object->SetActive(true);
  dialog_ = object->AddComponent<ConsentDialog>();
  // The callback holds a Ref instead of a bare pointer, so an answer that comes after the host is
  // gone is neither saved nor sent.
  dialog_->setOnAnswered([self = selfRef<ConsentPluginHost>()](bool ads, bool analytics) {
    if (!self) return;
    // Saved first, so the choice is already stored when the receivers run.
    ConsentChoice{ads, analytics}.Save();
    Deliver(self->dialogTarget_, ads, analytics);
  });
  engine::Log::log("ConsentPlugin: showing the consent dialog");
  return dialog_.get();
}

}  // namespace platform::consent
