#pragma once

#include <nlohmann/json.hpp>

#include "engine/ui/TextGraphic.h"

namespace engine {

// The order carries meaning: rows of three from upper to lower, each from left to right, numbered
// from 0. SplitAnchor divides by three and ToString indexes an array, so inserting or moving a
// value breaks both.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
const char* ToString(TextAnchor anchor);
// Text that matches no entry is read as the first pair, UpperLeft. The names here are separate
// from those in ToString, so a new anchor has to be added to both.
NLOHMANN_JSON_SERIALIZE_ENUM(TextAnchor, {{TextAnchor::UpperLeft, "UpperLeft"},
                                          {TextAnchor::UpperCenter, "UpperCenter"},
                                          {TextAnchor::UpperRight, "UpperRight"},
                                          {TextAnchor::MiddleLeft, "MiddleLeft"},
                                          {TextAnchor::MiddleCenter, "MiddleCenter"},
                                          {TextAnchor::MiddleRight, "MiddleRight"},
                                          {TextAnchor::LowerLeft, "LowerLeft"},
                                          {TextAnchor::LowerCenter, "LowerCenter"},
                                          {TextAnchor::LowerRight, "LowerRight"}})

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
// The first pair is again the fallback, so an unknown mode reads as Wrap here and as Truncate in
// the vertical table.
NLOHMANN_JSON_SERIALIZE_ENUM(HorizontalWrapMode,
                             {{HorizontalWrapMode::Wrap, "Wrap"}, {HorizontalWrapMode::Overflow, "Overflow"}})
NLOHMANN_JSON_SERIALIZE_ENUM(VerticalWrapMode,
                             {{VerticalWrapMode::Truncate, "Truncate"}, {VerticalWrapMode::Overflow, "Overflow"}})
const char* ToString(HorizontalWrapMode mode);
const char* ToString(VerticalWrapMode mode);

// The plain UI text: lines wrap at the rectangle's width (horizontalOverflow Wrap) and lines
// that do not fit its height are left out (verticalOverflow Truncate). Simple markup (<b>,
// <i>, <color>, <size>) is understood while supportRichText is on.
class Text : public TextGraphic {
 public:
  Text() : TextGraphic(14.0f) {}

  ENGINE_DRAWN_PROPERTIES(Text, TextGraphic)
  ENGINE_DRAWN(TextAnchor, alignment, setAlignment, TextAnchor::UpperLeft)
  ENGINE_DRAWN(HorizontalWrapMode, horizontalOverflow, setHorizontalOverflow, HorizontalWrapMode::Wrap)
  ENGINE_DRAWN(VerticalWrapMode, verticalOverflow, setVerticalOverflow, VerticalWrapMode::Truncate)
  ENGINE_DRAWN(bool, supportRichText, setSupportRichText, true)

 public:
  void Reflect(FieldVisitor& f) override;

 protected:
  // Sets only the alignment, wrap, truncation and markup fields of the command, and leaves its
  // other contents as they were.
  void describe(TextCommand& command) const override;
};

// Splits an anchor into its two alignments.
void SplitAnchor(TextAnchor anchor, HorizontalAlign& horizontal, VerticalAlign& vertical);

}  // namespace engine
