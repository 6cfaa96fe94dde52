#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/Shape.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture filling its rectangle: a sprite (a named shape, see SpriteLibrary; none is a
// plain rectangle), or a shape given on the image, in the image's colour. Filled images show
// only fillAmount (0..1) of it, cut horizontally, vertically or radially (a countdown ring is
// a filled "Ring").
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };

  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string value) {
    if (value == sprite_) return;
    sprite_ = std::move(value);
    spriteStyle_ = nullptr;
    markDrawChanged();
  }
  Type type() const { return type_; }
  void setType(Type value) { setDrawn(type_, value); }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod value) { setDrawn(fillMethod_, value); }
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int value) { setDrawn(fillOrigin_, value); }
  // Kept within 0..1.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float value);
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool value) { setDrawn(fillClockwise_, value); }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool value) { setDrawn(preserveAspect_, value); }
  // A look given on the image itself ("shape" in scene files), used instead of the sprite's.
  const std::optional<ShapeStyle>& shape() const { return shape_; }
  void setShape(std::optional<ShapeStyle> value) { setDrawn(shape_, std::move(value)); }

  void draw(const DrawContext& context) override;
  void Reflect(FieldVisitor& f) override;

 private:
  std::string sprite_;
  // The library's style for sprite_, looked up at the first draw and kept while the library
  // is unchanged.
  const ShapeStyle* spriteStyle_ = nullptr;
  std::uint64_t spriteGeneration_ = 0;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  std::optional<ShapeStyle> shape_;
};

const char* ToString(Image::Type type);
NLOHMANN_JSON_SERIALIZE_ENUM(Image::Type, {{Image::Type::Simple, "Simple"},
                                           {Image::Type::Sliced, "Sliced"},
                                           {Image::Type::Tiled, "Tiled"},
                                           {Image::Type::Filled, "Filled"}})

}  // namespace engine
