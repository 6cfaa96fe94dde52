/*
 * Builds each popup as an instance of a template prefab under one shared layer object and wires
 * its buttons and callbacks to a NativeDialog component. ShowAlert and ShowRate run create()
 * first, which makes the layer on demand, then set the dismissal callback, then call addButtons().
 * The layer and the preloader are held as references that are tested before use, so the popups can
 * be destroyed without telling this class.
 */
#include "platform/nativepopups/DesktopNativePopups.h"

#include <algorithm>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/TextGraphic.h"
#include "platform/nativepopups/BusySpinner.h"
#include "platform/nativepopups/DismissArea.h"
#include "platform/nativepopups/NativeDialog.h"
#include "platform/nativepopups/NativePopupsLayer.h"

namespace platform::nativepopups {
namespace {

// A missing child or text widget is skipped without a message, so a template may leave out the
// title or the message.
void setText(engine::GameObject& root, std::string_view path, const std::string& text) {
  if (engine::GameObject* go = root.findChild(path))
    if (engine::TextGraphic* widget = engine::FindText(*go)) widget->setText(text);
}

// The package's own rule: at most three buttons, each text once.
std::vector<PopupButton> takeButtons(std::vector<PopupButton> buttons) {
  // The first button with a text wins: A, B, A, C, D becomes A, B, C, with the second A dropped as
  // a repeat and D as a fourth button.
  std::vector<PopupButton> taken;
  for (auto& button : buttons) {
    // The repeat test runs before the count, so a repeated text is reported as a repeat even when
    // three buttons are already taken.
    const bool repeated =
        std::any_of(taken.begin(), taken.end(), [&](const PopupButton& b) { return b.text == button.text; });
    if (repeated) {
      engine::Log::warning("NativePopups: a second button \"" + button.text + "\" is dropped");
    } else if (taken.size() == NativePopups::MAX_BUTTONS) {
      engine::Log::warning("NativePopups: at most 3 buttons; \"" + button.text + "\" is dropped");
    } else {
      taken.push_back(std::move(button));
    }
  }
  return taken;
}

void openStorePage(const std::string& link) {
  // An empty link only logs; the rate button's handler still goes on to report onRate.
  if (link.empty()) {
    engine::Log::warning("NativePopups: the rate dialog has no store link to open");
    return;
  }
  engine::Application::OpenURL(link);
}

}  // namespace

NativePopupsLayer& DesktopNativePopups::ensureLayer() {
  // The reference is null before the first popup and once the layer is gone; a new layer is then
  // built in the current world.
  if (NativePopupsLayer* layer = layer_.get()) return *layer;
  auto& world = engine::World::current();
  auto object = world.CreateGameObject("NativePopups");
  // Popups are children of this object, so keeping it across scene loads keeps them open too.
  world.DontDestroyOnLoad(*object);
  object->AddComponent<engine::Canvas>()->setSortingOrder(NativePopupsLayer::SORTING_ORDER);
  auto scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->setReferenceResolution({540.0f, 960.0f});
  scaler->setScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
  object->AddComponent<engine::GraphicRaycaster>();
  layer_ = object->AddComponent<NativePopupsLayer>();
  return *layer_;
}

NativeDialog* DesktopNativePopups::create(std::string_view prefab, const std::string& title,
                                          const std::string& message) {
  NativePopupsLayer& layer = ensureLayer();
  engine::World& world = layer.gameObject().world();
  auto source = world.LoadPrefab(prefab);
  // Null tells the caller that nothing is on screen: ShowAlert and ShowRate then report a
  // dismissal, ShowPreloader just returns.
  if (!source) return nullptr;
  auto object = world.Instantiate(*source, &layer.gameObject());
  if (!object) return nullptr;
  // A template stored inactive still shows.
  object->SetActive(true);
  auto dialog = object->AddComponent<NativeDialog>();
  setText(*object, "Window/Title", title);
  setText(*object, "Window/Message", message);
  // Added last in the list, the dialog becomes the topmost one and receives the keys.
  layer.add(dialog);
  return dialog.get();
}

void DesktopNativePopups::addButtons(NativeDialog& dialog, std::vector<PopupButton> buttons) {
  engine::GameObject& root = dialog.gameObject();
  engine::GameObject* row = root.findChild("Window/Buttons");
  // The template's Button child serves as the pattern that is copied into the row once for each
  // button.
  engine::GameObject* pattern = row ? row->findChild("Button") : nullptr;
  int number = 0;
  for (auto& button : takeButtons(std::move(buttons))) {
    // The callback is registered even without a pattern to draw, so Enter can still press button
    // 0.
    const std::size_t index = dialog.addButton(std::move(button.onPress));
    if (!pattern) continue;
    auto copy = root.world().Instantiate(*pattern, row);
    // Names count from 1 and indexes from 0: Button1 presses index 0.
    copy->setName("Button" + std::to_string(++number));
    copy->SetActive(true);
    if (engine::TextGraphic* label = engine::FindText(*copy)) label->setText(button.text);
    // The handler holds a reference and an index, not the dialog's address, so a click after the
    // dialog is gone does nothing.
    if (auto widget = copy->GetComponent<engine::Button>())
      widget->onClick.subscribe([target = dialog.selfRef<NativeDialog>(), index] {
        if (target) target->Press(index);
      });
  }
  // Without a Backdrop child the popup can still be dismissed with Escape.
  if (engine::GameObject* shade = root.findChild("Backdrop"))
    shade->AddComponent<DismissArea>()->setDialog(dialog.selfRef<NativeDialog>());
}

void DesktopNativePopups::ShowAlert(AlertRequest alert) {
  NativeDialog* dialog = create(ALERT_PREFAB, alert.title, alert.message);
  if (!dialog) {
    if (alert.onDismiss) alert.onDismiss();
    return;
  }
  // The callback is moved only after create() succeeded, because the failure branch above still
  // needs it.
  dialog->setOnDismiss(std::move(alert.onDismiss));
  addButtons(*dialog, std::move(alert.buttons));
}

void DesktopNativePopups::ShowRate(RateRequest rate) {
  NativeDialog* dialog = create(ALERT_PREFAB, rate.title, rate.message);
  if (!dialog) {
    if (rate.onDismiss) rate.onDismiss();
    return;
  }
  // The rate dialog shares the alert template; activating the stars is what sets it apart.
  if (engine::GameObject* stars = dialog->gameObject().findChild("Window/Stars")) stars->SetActive(true);
  dialog->setOnDismiss(std::move(rate.onDismiss));
  std::vector<PopupButton> buttons;
  // The handler owns the link and onRate, since the request no longer exists when the button is
  // pressed. NativeDialog closes the popup before this runs.
  buttons.push_back({rate.rateText, [link = rate.storeLink, onRate = std::move(rate.onRate)] {
                       openStorePage(link);
                       if (onRate) onRate();
                     }});
  buttons.push_back({rate.cancelText, std::move(rate.onCancel)});
  buttons.push_back({rate.laterText, std::move(rate.onLater)});
  // Three buttons fit the limit, but equal texts are still merged: if cancelText equals laterText,
  // only the cancel button remains.
  addButtons(*dialog, std::move(buttons));
}

void DesktopNativePopups::ShowPreloader(std::string title, std::string message) {
  // An indicator already on screen gets new texts in place, so repeated calls never stack a second
  // one.
  if (NativeDialog* shown = preloader_.get(); shown && !shown->closed()) {
    setText(shown->gameObject(), "Window/Title", title);
    setText(shown->gameObject(), "Window/Message", message);
    return;
  }
  NativeDialog* dialog = create(PRELOADER_PREFAB, title, message);
  if (!dialog) return;
  // This makes Dismiss() return early, and as no buttons are added, Enter finds nothing to press
  // either.
  dialog->setDismissible(false);
  if (engine::GameObject* ring = dialog->gameObject().findChild("Window/Spinner")) ring->AddComponent<BusySpinner>();
  preloader_ = dialog->selfRef<NativeDialog>();
}

void DesktopNativePopups::HidePreloader() {
  // Close() reports nothing and ignores a second call, so hiding twice is harmless.
  if (NativeDialog* shown = preloader_.get()) shown->Close();
  preloader_.reset();
}

NativePopupsLayer* DesktopNativePopups::layer() const { return layer_.get(); }

std::vector<NativeDialog*> DesktopNativePopups::openPopups() const {
  return layer_ ? layer_->open() : std::vector<NativeDialog*>{};
}

NativeDialog* DesktopNativePopups::preloader() const {
  NativeDialog* shown = preloader_.get();
  // The closed flag is checked as well as the reference, so an indicator that is closed but not
  // yet destroyed counts as hidden.
  return shown && !shown->closed() ? shown : nullptr;
}

}  // namespace platform::nativepopups
