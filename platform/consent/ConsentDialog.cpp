/*
 * Runs two questions through one window. Awake wires the buttons and draws the first question, and
 * each click goes to Answer, which moves step_ from 0 to 1 to 2 and finally reports both answers
 * together.
 */
#include "platform/consent/ConsentDialog.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextGraphic.h"

namespace platform::consent {
namespace {

// A template without this node or its text is tolerated: the call does nothing.
void setText(engine::GameObject& root, std::string_view path, const std::string& text) {
  if (engine::GameObject* go = root.findChild(path))
    if (engine::TextGraphic* graphic = engine::FindText(*go)) graphic->setText(text);
}

}  // namespace

void ConsentDialog::Awake() {
  for (const auto& [path, yes] : {std::pair{"Window/Buttons/Yes", true}, std::pair{"Window/Buttons/No", false}}) {
    engine::GameObject* go = gameObject().findChild(path);
    auto button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) continue;
    // The handler holds a reference that is tested before use, so a click cannot reach a dialog
    // that is gone.
    connections_.add(button->onClick, [self = selfRef<ConsentDialog>(), answer = yes] {
      if (self) self->Answer(answer);
    });
  }
  show();
}

void ConsentDialog::show() {
  engine::GameObject& root = gameObject();
  setText(root, "Window/Title", "Your privacy");
  if (step_ == 0) {
    setText(root, "Window/Question",
            "May we show you ads picked for your interests? With No you still see ads, just not personalised ones.");
  } else {
    setText(root, "Window/Question",
            "May we collect anonymous usage statistics (sessions, first launch) to improve the game?");
  }
  setText(root, "Window/Step", std::to_string(step_ + 1) + " of 2");
}

void ConsentDialog::Answer(bool yes) {
  // Further clicks after the second answer are dropped, which keeps the report single.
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
  // The callback is moved out before it runs, so it cannot be called twice. By then the dialog is
  // already hidden, and the first answer comes from ads_, the second straight from the argument.
  if (auto report = std::move(onAnswered_)) report(ads_, yes);
}

}  // namespace platform::consent
