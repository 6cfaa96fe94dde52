/*
 * Keeps a chosen index within the options, mirrors it in the caption and builds the open list from
 * ordinary objects on demand. Show() makes two canvases, the list under this object and a blocker
 * without a parent; their click handlers refer back here and call setValue() and Hide(). list_
 * doubles as the open flag, so it has to be set and cleared together with the objects.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <string>

#include "engine/render/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_COMPONENT(engine::Dropdown, "Dropdown")
ENGINE_REGISTER_COMPONENT(engine::DropdownItem, "DropdownItem")
ENGINE_REGISTER_COMPONENT(engine::DropdownBlocker, "DropdownBlocker")

namespace engine {
namespace {

// The open list and its blocker lie over every ordinary canvas.
constexpr int kListSortingOrder = 30000;
// One below the list, so that the blocker covers lower canvases while the items stay within reach.
constexpr int kBlockerSortingOrder = 29999;

}  // namespace

void Dropdown::Awake() {
  // Reflect() stores the value as it comes, so it is brought into range here.
  value_ = clampValue(value_);
  RefreshShownValue();
}

int Dropdown::clampValue(int v) const {
  // Without options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (options_.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = clampValue(value);
  RefreshShownValue();
}

void Dropdown::setValue(int value) {
  const int next = clampValue(value);
  // Compared after clamping: with three options, asking for 9 while 2 is chosen raises nothing.
  if (next == value_) return;
  SetValueWithoutNotify(next);
  calls_.invoke(*this, std::to_string(value_));
  // value_ is read again here, so if a bound call has just changed it, subscribers receive the
  // newer index.
  if (onValueChanged.hasSubscribers()) onValueChanged.invoke(value_);
}

void Dropdown::setCaptionText(Ref<TextGraphic> value) {
  captionText_ = std::move(value);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (TextGraphic* caption = captionText_.get())
    caption->setText(value_ >= 0 && value_ < static_cast<int>(options_.size()) ? options_[value_] : std::string());
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  Show();
}

void Dropdown::Show() {
  if (isExpanded() || !isActiveAndEnabled() || !IsInteractable() || options_.empty()) return;
  World& world = gameObject().world();
  const RectTransform* own = RectTransformOf(gameObject());
  const Rect ownRect = own ? own->rect() : Rect{};
  // Uses the set height, else this object's own height, else 40 units.
  const float itemH = itemHeight_ > 0 ? itemHeight_ : (ownRect.height > 0 ? ownRect.height : 40.0f);
  const float listH = itemH * static_cast<float>(options_.size());
  float fontSize = itemFontSize_;
  if (fontSize <= 0) fontSize = captionText_ ? captionText_->fontSize() : 24.0f;

  // Open downwards unless the list would leave the bottom of the screen.
  bool above = false;
  if (own) {
    const Affine2 m = own->toScreen();
    // Screen y grows downwards, so the list's end is the bottom edge plus its height in pixels.
    // Five 40-unit items at scale 2 take 400 pixels; from a bottom edge at 1600 they reach 2000,
    // which on a 1920 screen makes the list open upwards.
    const float bottom = m.apply({ownRect.x, ownRect.y}).y;
    above = bottom + listH * m.scaleFactor() > static_cast<float>(Screen::height());
  }

  auto list = world.CreateGameObject("Dropdown List", &gameObject());
  auto listRect = list->AddComponent<RectTransform>();
  // The anchors span one edge of this object and the pivot lies on the list's opposite edge, so
  // the list touches the control and, with a zero width delta, is as wide as it.
  listRect->setAnchorMin({0, above ? 1.0f : 0.0f});
  listRect->setAnchorMax({1, above ? 1.0f : 0.0f});
  listRect->setPivot({0.5f, above ? 0.0f : 1.0f});
  listRect->setSizeDelta({0, listH});
  listRect->setAnchoredPosition({0, 0});
  auto listCanvas = list->AddComponent<Canvas>();
  // Without its own order the list would be drawn in the surrounding canvas's batch, and the
  // blocker would lie over it.
  listCanvas->setOverrideSorting(true);
  listCanvas->setSortingOrder(kListSortingOrder);
  // A nested canvas takes touches through its own raycaster, not through that of the canvas around
  // it.
  list->AddComponent<GraphicRaycaster>();
  auto listImage = list->AddComponent<Image>();
  listImage->setColor(listColor_);
  listImage->setSprite("RoundedSmall");

  for (std::size_t i = 0; i < options_.size(); ++i) {
    auto item = world.CreateGameObject("Item " + std::to_string(i), list.get());
    auto rect = item->AddComponent<RectTransform>();
    rect->setAnchorMin({0, 1});
    rect->setAnchorMax({1, 1});
    rect->setPivot({0.5f, 1});
    rect->setSizeDelta({0, itemH});
    // Offsets run down from the list's top edge with y up: at 40 units each, item 2 sits at -80.
    rect->setAnchoredPosition({0, -itemH * static_cast<float>(i)});
    auto background = item->AddComponent<Image>();
    background->setColor(static_cast<int>(i) == value_ ? selectedItemColor_ : itemColor_);
    auto handler = item->AddComponent<DropdownItem>();
    handler->dropdown = selfRef<Dropdown>();
    handler->index = static_cast<int>(i);

    auto label = world.CreateGameObject("Item Label", item.get());
    auto labelRect = label->AddComponent<RectTransform>();
    labelRect->stretchToParent();
    labelRect->setOffsetMin({fontSize * 0.6f, 0});
    labelRect->setOffsetMax({-fontSize * 0.6f, 0});
    auto text = label->AddComponent<Text>();
    text->setText(options_[i]);
    text->setFontSize(fontSize);
    text->setColor(itemTextColor_);
    text->setAlignment(TextAnchor::MiddleLeft);
    text->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    text->setRaycastTarget(false);
  }

  auto blocker = world.CreateGameObject("Blocker");
  blocker->AddComponent<RectTransform>()->stretchToParent();
  auto blockerCanvas = blocker->AddComponent<Canvas>();
  blockerCanvas->setSortingOrder(kBlockerSortingOrder);
  blocker->AddComponent<GraphicRaycaster>();
  // Touch targets are recorded without regard to colour, so a clear image can still take the tap.
  blocker->AddComponent<Image>()->setColor(Color::clear());
  blocker->AddComponent<DropdownBlocker>()->dropdown = selfRef<Dropdown>();

  list_ = list;
  blocker_ = blocker;
}

void Dropdown::Hide() {
  // Hidden at once, removed at the end of the frame.
  for (Ref<GameObject>* part : {&list_, &blocker_}) {
    if (GameObject* go = part->get()) {
      go->SetActive(false);
      go->world().Destroy(*go);
    }
    // Clearing the references makes isExpanded() false at once, so the list can be shown again in
    // the same frame and a second Hide() finds nothing to do.
    part->reset();
  }
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnDestroy() { Hide(); }

void Dropdown::Reflect(FieldVisitor& f) {
  Selectable::Reflect(f);
  f("options", options_);
  f("value", value_);
  f("captionText", captionText_);
  f("itemHeight", itemHeight_);
  f("itemFontSize", itemFontSize_);
  f("listColor", listColor_);
  f("itemColor", itemColor_);
  f("selectedItemColor", selectedItemColor_);
  f("itemTextColor", itemTextColor_);
  calls_.reflect(f, "onValueChanged");
}

void DropdownItem::OnPointerClick(const PointerEventData&) {
  Dropdown* owner = dropdown.get();
  if (!owner) return;
  // Choosing the option already set raises nothing but still closes the list. Hide() comes last
  // because it takes down the list this item belongs to.
  owner->setValue(index);
  owner->Hide();
}

void DropdownItem::Reflect(FieldVisitor& f) {
  f("dropdown", dropdown);
  f("index", index);
}

void DropdownBlocker::OnPointerClick(const PointerEventData&) {
  if (Dropdown* owner = dropdown.get()) owner->Hide();
}

void DropdownBlocker::Reflect(FieldVisitor& f) { f("dropdown", dropdown); }

}  // namespace engine
