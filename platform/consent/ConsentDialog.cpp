/*
 * Runs the two consent questions in one window, reusing the same texts and buttons for both.
 * Clicks and keys all end in Answer, which moves step_ from 0 to 1 to 2: the first answer is kept
 * in ads_ and show() puts up the second question, the second one closes the dialog and reports
 * both. The callback must be set before that second answer, or nothing is reported.
 */
#include "platform/consent/ConsentDialog.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "platform/nativepopups/NativePopupsLayer.h"
#include "platform/texts/StandInTexts.h"

namespace platform::consent {
namespace {

constexpr const char* kYes = "Window/Buttons/Yes";
constexpr const char* kNo = "Window/Buttons/No";
constexpr const char* kFocusMark = "FocusMark";

// A path missing from the template, or one without a text, is skipped silently.
void setText(engine::GameObject& root, std::string_view path, const std::string& text) {
  if (engine::GameObject* go = root.findChild(path))
    if (engine::TextGraphic* graphic = engine::FindText(*go)) graphic->setText(text);
}

std::string localized(std::string_view key, std::string_view english) { return texts::StandInTexts::get(key, english); }

// A white bar along the button's lower edge, shown while the button has the focus.
void addFocusMark(engine::GameObject& button) {
  auto mark = button.world().CreateGameObject(kFocusMark, &button);
  auto rect = mark->AddComponent<engine::RectTransform>();
  // The anchors span the middle 80% of the button's width and the size adds none, so on a button
  // 200 wide the bar is 160 wide, 4 high and 6 above the lower edge.
  rect->setAnchorMin({0.1f, 0.0f});
  rect->setAnchorMax({0.9f, 0.0f});
  rect->setPivot({0.5f, 0.0f});
  rect->setAnchoredPosition({0.0f, 6.0f});
  rect->setSizeDelta({0.0f, 4.0f});
  auto image = mark->AddComponent<engine::Image>();
  // The bar must not take clicks meant for the button beneath it.
  image->setColor(engine::Color::white());
  image->setRaycastTarget(false);
}

}  // namespace

void ConsentDialog::Awake() {
  for (const auto& [path, yes] : {std::pair{kYes, true}, std::pair{kNo, false}}) {
    engine::GameObject* go = gameObject().findChild(path);
    auto button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) continue;
    addFocusMark(*go);
    // The handler holds a reference it checks first, so a click after the dialog is gone does
    // nothing.
    connections_.add(button->onClick, [self = selfRef<ConsentDialog>(), answer = yes] {
      if (self) self->Answer(answer);
    });
  }
  // Comes after the loop because showFocus finds the marks by name, and they must exist by then.
  show();
}

void ConsentDialog::Update() {
  if (step_ >= 2) return;
  // A native popup lies above the dialog and takes the keys itself (Esc there may quit).
  if (auto layer = gameObject().world().FindObjectOfType<nativepopups::NativePopupsLayer>(); layer && layer->topmost())
    return;
  if (engine::Input::GetKeyDown(engine::KeyCode::Tab)) {
    focusedYes_ = !focusedYes_;
    showFocus();
  } else if (engine::Input::GetKeyDown(engine::KeyCode::Return)) {
    Answer(focusedYes_);
  } else if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    Answer(false);
  }
}

void ConsentDialog::show() {
  engine::GameObject& root = gameObject();
  setText(root, "Window/Title", localized("consent_title", "Your privacy"));
  if (step_ == 0) {
    setText(root, "Window/Question",
            localized("consent_question_ads",
                      "May we show you ads picked for your interests? With No you still see ads, "
                      "just not personalised ones."));
    setText(root, "Window/Step", localized("consent_step_1", "1 of 2"));
  } else {
    setText(root, "Window/Question",
            localized("consent_question_analytics",
                      "May we collect anonymous usage statistics (sessions, first launch) to improve the game?"));
    setText(root, "Window/Step", localized("consent_step_2", "2 of 2"));
  }
  setText(root, kYes, localized("button_yes", "Yes"));
  setText(root, kNo, localized("button_no", "No"));
  // Each question starts without a suggested answer.
  focusedYes_ = false;
  showFocus();
}

// Sets both marks on every call, so one shows and the other hides: after Tab from No, the mark
// under Yes is active and the one under No is not.
void ConsentDialog::showFocus() {
  for (const auto& [path, yes] : {std::pair{kYes, true}, std::pair{kNo, false}})
    if (engine::GameObject* button = gameObject().findChild(path))
      if (engine::GameObject* mark = button->findChild(kFocusMark)) mark->SetActive(yes == focusedYes_);
}

void ConsentDialog::Answer(bool yes) {
  // Ignores a late click or key once both questions are answered, which keeps the report to one.
  if (step_ >= 2) return;
  if (step_ == 0) {
    ads_ = yes;
    step_ = 1;
    show();
    return;
  }
  step_ = 2;
  gameObject().SetActive(false);
  gameObject().world().Destroy(gameObject());
  // The callback is moved into a local, so it no longer depends on the member while it runs. The
  // second answer is passed straight on: No, then Yes, reports (false, true).
  if (auto report = std::move(onAnswered_)) report(ads_, yes);
}

}  // namespace platform::consent
