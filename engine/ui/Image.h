#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/Shape.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A look given inline ("shape" in files); a damaged one is left out with a warning.
void reflectValue(FieldVisitor& f, const char* name, std::optional<ShapeStyle>& shape, Component& owner);
std::optional<ShapeStyle> otherValue(const std::optional<ShapeStyle>& shape, const Component&);

// A picture filling its rectangle: a sprite (a named shape, see SpriteLibrary; none is a
// plain rectangle), or a shape given on the image, in the image's colour. Filled images show
// only fillAmount (0..1) of it, cut horizontally, vertically or radially (a countdown ring is
// a filled "Ring").
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };

  void setSprite(std::string value);
  // Kept within 0..1.
  void setFillAmount(float value);

  ENGINE_DRAWN_PROPERTIES(Image, Graphic)
  ENGINE_DRAWN_OWN_SETTER(std::string, sprite, setSprite, "")
  ENGINE_DRAWN(Type, type, setType, Type::Simple)
  ENGINE_DRAWN(FillMethod, fillMethod, setFillMethod, FillMethod::Radial360)
  ENGINE_DRAWN(int, fillOrigin, setFillOrigin, 0)
  ENGINE_DRAWN_OWN_SETTER(float, fillAmount, setFillAmount, 1.0f)
  ENGINE_DRAWN(bool, fillClockwise, setFillClockwise, true)
  ENGINE_DRAWN(bool, preserveAspect, setPreserveAspect, false)
  // A look given on the image itself, used instead of the sprite's.
  ENGINE_DRAWN(std::optional<ShapeStyle>, shape, setShape, std::nullopt)

 public:
  void draw(const DrawContext& context) override;
  void Reflect(FieldVisitor& f) override;

 private:
  // The library's style for sprite_, looked up at the first draw and kept while the library
  // is unchanged.
  const ShapeStyle* spriteStyle_ = nullptr;
  std::uint64_t spriteGeneration_ = 0;
};

const char* ToString(Image::Type type);
NLOHMANN_JSON_SERIALIZE_ENUM(Image::Type, {{Image::Type::Simple, "Simple"},
                                           {Image::Type::Sliced, "Sliced"},
                                           {Image::Type::Tiled, "Tiled"},
                                           {Image::Type::Filled, "Filled"}})

}  // namespace engine
