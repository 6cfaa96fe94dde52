#pragma once

#include <nlohmann/json.hpp>

#include "engine/ui/TextGraphic.h"

namespace engine {

enum class TextAlignmentOptions { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
const char* ToString(TextAlignmentOptions alignment);
NLOHMANN_JSON_SERIALIZE_ENUM(TextAlignmentOptions, {{TextAlignmentOptions::TopLeft, "TopLeft"},
                                                    {TextAlignmentOptions::Top, "Top"},
                                                    {TextAlignmentOptions::TopRight, "TopRight"},
                                                    {TextAlignmentOptions::Left, "Left"},
                                                    {TextAlignmentOptions::Center, "Center"},
                                                    {TextAlignmentOptions::Right, "Right"},
                                                    {TextAlignmentOptions::BottomLeft, "BottomLeft"},
                                                    {TextAlignmentOptions::Bottom, "Bottom"},
                                                    {TextAlignmentOptions::BottomRight, "BottomRight"}})

// The rich text renderer's UI text: markup on by default (<b>, <i>, <color>, <size>, <alpha>,
// <br>; the renderer's other tags are accepted and ignored), word wrapping at the rectangle's
// width, and text that overflows the rectangle's height still shown.
class TextMeshProUGUI : public TextGraphic {
 public:
  TextMeshProUGUI() : TextGraphic(36.0f) {}

  ENGINE_DRAWN_PROPERTIES(TextMeshProUGUI, TextGraphic)
  ENGINE_DRAWN(TextAlignmentOptions, alignment, setAlignment, TextAlignmentOptions::TopLeft)
  ENGINE_DRAWN(bool, enableWordWrapping, setEnableWordWrapping, true)
  ENGINE_DRAWN(bool, richText, setRichText, true)

 public:
  void Reflect(FieldVisitor& f) override;

 protected:
  void describe(TextCommand& command) const override;
};

}  // namespace engine
