/*
 * Adds scene, rendering and UI component types to ComponentRegistry, pairing a name with the
 * type's identity and a factory that makes a default-constructed instance. The add template builds
 * each entry, so the list itself holds only types and names.
 */
#include "engine/ui/UiComponents.h"

#include <memory>
#include <typeindex>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeshProUGUI.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

template <typename T>
void add(const char* name) {
  // The lambda captures nothing, since T is fixed at compile time. T needs a public default
  // constructor for make_shared to compile.
  ComponentRegistry::add(name, std::type_index(typeid(T)), [] { return std::make_shared<T>(); });
}

}  // namespace

void RegisterUiComponents() {
  // The initializer of a function-local static runs once, even with several threads calling, so
  // repeated calls do not add the entries again. The bool exists only to carry that initializer.
  static const bool registered = [] {
    add<Transform>("Transform");
    add<RectTransform>("RectTransform");
    add<Camera>("Camera");
    add<SpriteRenderer>("SpriteRenderer");
    add<ParticleSystem>("ParticleSystem");
    add<Rigidbody>("Rigidbody");
    add<Canvas>("Canvas");
    add<CanvasScaler>("CanvasScaler");
    add<GraphicRaycaster>("GraphicRaycaster");
    add<CanvasGroup>("CanvasGroup");
    add<Image>("Image");
    add<Text>("Text");
    add<TextMeshProUGUI>("TextMeshProUGUI");
    add<Button>("Button");
    add<Toggle>("Toggle");
    add<Slider>("Slider");
    add<Dropdown>("Dropdown");
    add<DropdownItem>("DropdownItem");
    add<DropdownBlocker>("DropdownBlocker");
    add<VerticalLayoutGroup>("VerticalLayoutGroup");
    add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    add<LayoutElement>("LayoutElement");
    add<Animator>("Animator");
    return true;
  }();
  (void)registered;
}

}  // namespace engine
