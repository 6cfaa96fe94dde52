#pragma once

#include <string_view>

#include "engine/scene/Ref.h"
#include "platform/nativepopups/NativePopups.h"

namespace engine {
class GameObject;
}

namespace platform::nativepopups {

class NativeDialog;
class NativePopupsLayer;

// The desktop stand-in: modal popups drawn by the engine UI on a layer above the game, from
// the templates in assets/prefabs/dialogs. A popup without its template cannot be drawn; it
// reports a dismissal at once, so that nobody waits for it.
class DesktopNativePopups final : public NativePopups {
 public:
  static constexpr std::string_view ALERT_PREFAB = "prefabs/dialogs/NativeAlert";
  static constexpr std::string_view PRELOADER_PREFAB = "prefabs/dialogs/NativePreloader";

  void ShowAlert(AlertRequest alert) override;
  void ShowRate(RateRequest rate) override;
  void ShowPreloader(std::string title, std::string message) override;
  void HidePreloader() override;

  // What is on screen: the layer of the current world (null before the first popup), its
  // open popups oldest first, and the busy indicator (null when hidden).
  NativePopupsLayer* layer() const;
  std::vector<NativeDialog*> openPopups() const;
  NativeDialog* preloader() const;

 private:
  NativePopupsLayer& ensureLayer();
  // A popup from `prefab` on the layer with its title and message set; null without a template.
  NativeDialog* create(std::string_view prefab, const std::string& title, const std::string& message);
  void addButtons(NativeDialog& dialog, std::vector<PopupButton> buttons);

  engine::Ref<NativePopupsLayer> layer_;
  engine::Ref<NativeDialog> preloader_;
};

}  // namespace platform::nativepopups
