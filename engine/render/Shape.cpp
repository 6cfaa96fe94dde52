/*
 * Turns sprite names into drawing styles and converts those styles to and from JSON.
 * SpriteLibrary::get answers from one process-wide map, filled with the built-in looks on first
 * use; a name it lacks is loaded as JSON through Resources, and the outcome is stored either way.
 * define and reset change the same map under the same mutex and raise a generation counter, so
 * callers that keep a style can tell when to look it up again.
 */
#include "engine/render/Shape.h"

#include <atomic>

#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

const char* ToString(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Rect: return "Rect";
    case ShapeKind::RoundedRect: return "RoundedRect";
    case ShapeKind::Ellipse: return "Ellipse";
    case ShapeKind::Ring: return "Ring";
    case ShapeKind::Triangle: return "Triangle";
    case ShapeKind::Check: return "Check";
  }
  return "Rect";
}

const char* ToString(GradientDirection direction) {
  switch (direction) {
    case GradientDirection::None: return "None";
    case GradientDirection::Vertical: return "Vertical";
    case GradientDirection::Horizontal: return "Horizontal";
  }
  return "None";
}

void to_json(nlohmann::json& j, const ShapeStyle& s) {
  j = {{"shape", s.kind},
       {"cornerRadius", s.cornerRadius},
       {"thickness", s.thickness},
       {"gradient", s.gradient},
       {"from", s.from},
       {"to", s.to},
       {"borderWidth", s.borderWidth},
       {"borderColor", s.borderColor}};
}

// Fills a fresh default style and copies it over at the end: absent keys get the defaults rather
// than what s held before, and a value of the wrong type throws with s untouched.
void from_json(const nlohmann::json& j, ShapeStyle& s) {
  ShapeStyle out;
  if (j.contains("shape")) out.kind = j.at("shape").get<ShapeKind>();
  out.cornerRadius = j.value("cornerRadius", out.cornerRadius);
  out.thickness = j.value("thickness", out.thickness);
  if (j.contains("gradient")) out.gradient = j.at("gradient").get<GradientDirection>();
  if (j.contains("from")) out.from = j.at("from").get<Color>();
  if (j.contains("to")) out.to = j.at("to").get<Color>();
  out.borderWidth = j.value("borderWidth", out.borderWidth);
  if (j.contains("borderColor")) out.borderColor = j.at("borderColor").get<Color>();
  s = out;
}

namespace {

struct Library {
  std::mutex mutex;
  // The transparent comparator lets get() search with a string_view without building a string
  // first.
  std::map<std::string, ShapeStyle, std::less<>> sprites;
};

Library& library() {
  static Library lib;
  return lib;
}

ShapeStyle shape(ShapeKind kind, float radius = 0, float thickness = 0) {
  ShapeStyle s;
  s.kind = kind;
  s.cornerRadius = radius;
  s.thickness = thickness;
  return s;
}

void addBuiltIns(std::map<std::string, ShapeStyle, std::less<>>& sprites) {
  sprites[""] = shape(ShapeKind::Rect);
  sprites["Rounded"] = shape(ShapeKind::RoundedRect, 16);
  sprites["RoundedSmall"] = shape(ShapeKind::RoundedRect, 8);
  // drawShape clamps the radius to half the smaller side, so a 200 by 40 widget gets 20 and fully
  // round ends.
  sprites["Pill"] = shape(ShapeKind::RoundedRect, 10000);
  sprites["Circle"] = shape(ShapeKind::Ellipse);
  sprites["Ring"] = shape(ShapeKind::Ring);
  sprites["Triangle"] = shape(ShapeKind::Triangle);
  sprites["Check"] = shape(ShapeKind::Check);
  sprites["UISprite"] = shape(ShapeKind::RoundedRect, 10);
  sprites["Background"] = shape(ShapeKind::RoundedRect, 10);
  sprites["InputFieldBackground"] = shape(ShapeKind::RoundedRect, 6);
  sprites["Knob"] = shape(ShapeKind::Ellipse);
  sprites["Checkmark"] = shape(ShapeKind::Check);
  sprites["DropdownArrow"] = shape(ShapeKind::Triangle);
  ShapeStyle shade = shape(ShapeKind::Rect);
  shade.gradient = GradientDirection::Vertical;
  shade.to = {0.62f, 0.62f, 0.62f, 1.0f};
  sprites["Shade"] = shade;
  shade.kind = ShapeKind::RoundedRect;
  shade.cornerRadius = 16;
  sprites["RoundedShade"] = shade;
}

}  // namespace

// The reference points into the map, whose nodes stay put when other names are added; reset() ends
// its life, and define() on the same name overwrites the style behind it.
const ShapeStyle& SpriteLibrary::get(std::string_view name) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  if (lib.sprites.empty()) addBuiltIns(lib.sprites);
  if (auto it = lib.sprites.find(name); it != lib.sprites.end()) return it->second;
  // Looked up once; a miss is remembered as a plain rectangle so the warning is not repeated.
  ShapeStyle style;
  const std::string key(name);
  const std::string assetPath = key.find('/') == std::string::npos ? "sprites/" + key : key;
  if (auto text = Resources::loadText(assetPath)) {
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    try {
      // The parser was told not to throw, so malformed text arrives as a discarded value; throwing
      // here sends it to the same handler as a wrong field type, and style keeps its defaults.
      if (parsed.is_discarded()) throw std::runtime_error("not valid JSON");
      style = parsed.get<ShapeStyle>();
    } catch (const std::exception& e) {
      Log::warning("Sprite '" + key + "' could not be read: " + e.what());
    }
  } else {
    Log::warning("Sprite '" + key + "' is unknown; drawn as a rectangle");
  }
  return lib.sprites.emplace(key, style).first->second;
}

namespace {
std::atomic<std::uint64_t> spriteGeneration{1};
}  // namespace

std::uint64_t SpriteLibrary::generation() { return spriteGeneration.load(std::memory_order_acquire); }

void SpriteLibrary::define(std::string name, ShapeStyle style) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  // Raised under the lock, so a caller that sees the new count and then calls get() waits for the
  // change and reads the new style.
  spriteGeneration.fetch_add(1, std::memory_order_acq_rel);
  // Must come before the insert: a map holding only the new sprite would no longer be empty, and
  // the built-ins would never be added.
  if (lib.sprites.empty()) addBuiltIns(lib.sprites);
  lib.sprites[std::move(name)] = style;
}

void SpriteLibrary::reset() {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  spriteGeneration.fetch_add(1, std::memory_order_acq_rel);
  lib.sprites.clear();
}

}  // namespace engine
