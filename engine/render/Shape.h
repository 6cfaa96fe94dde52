#pragma once

#include <cstdint>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/Color.h"

namespace engine {

// The primitives every picture of the game is drawn from.
enum class ShapeKind { Rect, RoundedRect, Ellipse, Ring, Triangle, Check };
const char* ToString(ShapeKind kind);
NLOHMANN_JSON_SERIALIZE_ENUM(ShapeKind, {{ShapeKind::Rect, "Rect"},
                                         {ShapeKind::RoundedRect, "RoundedRect"},
                                         {ShapeKind::Ellipse, "Ellipse"},
                                         {ShapeKind::Ring, "Ring"},
                                         {ShapeKind::Triangle, "Triangle"},
                                         {ShapeKind::Check, "Check"}})

enum class GradientDirection { None, Vertical, Horizontal };
const char* ToString(GradientDirection direction);
NLOHMANN_JSON_SERIALIZE_ENUM(GradientDirection, {{GradientDirection::None, "None"},
                                                 {GradientDirection::Vertical, "Vertical"},
                                                 {GradientDirection::Horizontal, "Horizontal"}})

// How a sprite looks: a shape with an optional two-colour gradient and border. The widget's
// colour multiplies the result. Sizes are in the widget's own units.
struct ShapeStyle {
  ShapeKind kind = ShapeKind::Rect;
  float cornerRadius = 0.0f;  // RoundedRect
  float thickness = 0.0f;     // Ring width, Check stroke; 0 picks a tenth of the smaller side
  GradientDirection gradient = GradientDirection::None;
  Color from = Color::white();  // top (vertical) or left (horizontal)
  Color to = Color::white();    // bottom or right
  float borderWidth = 0.0f;
  Color borderColor = Color::black();

  bool operator==(const ShapeStyle&) const = default;
};

void to_json(nlohmann::json& j, const ShapeStyle& s);
void from_json(const nlohmann::json& j, ShapeStyle& s);

// Sprites by name. Built in: "" (a plain rectangle), "Rounded", "RoundedSmall", "Pill",
// "Circle", "Ring", "Triangle", "Check", and the names of the default UI kit ("UISprite",
// "Background", "InputFieldBackground" rounded; "Knob" a circle; "Checkmark" a check;
// "DropdownArrow" a triangle; "Shade" and "RoundedShade" darken towards the bottom). Any other
// name is looked up once as a data asset holding a ShapeStyle: "sprites/<name>", or the name
// itself when it is a path ("prefabs/ui/sprites/Card"); an unknown name draws a plain
// rectangle and warns once.
class SpriteLibrary {
 public:
  static const ShapeStyle& get(std::string_view name);
  // Registers or replaces a sprite (tests, generated looks).
  static void define(std::string name, ShapeStyle style);
  static void reset();
  // Counts definitions and resets: a style looked up under the same count is still current.
  static std::uint64_t generation();
};

}  // namespace engine
