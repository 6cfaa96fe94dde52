/*
 * Takes the boxes and styles of the question and answer texts from the scene and prefab JSON, then
 * tries texts in them with the engine's own layout. ReadQuestionScreen produces the two boxes in
 * canvas units. A caller hands one of them to TextFitter::fit with a pixels-per-unit scale, such
 * as the one ScreenScale computes. The fitter lays the text out in pixels, compares the letters
 * that came out with those that went in, and converts the font size back to canvas units.
 */
#include "tools/bank_checker/TextFit.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/render/Fonts.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "tools/bank_checker/BankFiles.h"

namespace Velquiz::BankChecker {
namespace {

using nlohmann::json;

// Depth-first search that tests a node before its children and returns the first match. The JSON
// library keeps object keys sorted, so among siblings in an object the order is alphabetical, not
// that of the file. The pointer leads into the searched tree and is valid only while that tree
// lives.
const json* FindObject(const json& node, std::string_view name) {
  if (node.is_object()) {
    if (const auto it = node.find("name"); it != node.end() && it->is_string() && it->get<std::string>() == name)
      return &node;
    for (const auto& [key, value] : node.items())
      if (const json* found = FindObject(value, name)) return found;
  } else if (node.is_array()) {
    for (const auto& value : node)
      if (const json* found = FindObject(value, name)) return found;
  }
  return nullptr;
}

const json* Component(const json& object, std::string_view type) {
  const auto components = object.find("components");
  if (components == object.end() || !components->is_array()) return nullptr;
  for (const auto& component : *components)
    if (component.value("type", "") == type) {
      // The first component of the type decides: if it has no fields, the result is null and later
      // components are not tried.
      const auto fields = component.find("fields");
      return fields != component.end() ? &*fields : nullptr;
    }
  return nullptr;
}

// sizeDelta of an object's rect, or nothing.
std::optional<std::pair<float, float>> SizeDelta(const json& object) {
  const json* rect = Component(object, "RectTransform");
  // The key must be known to exist before the indexing, because operator[] on a const JSON object
  // does not tolerate a missing key.
  if (!rect || !rect->contains("sizeDelta") || !(*rect)["sizeDelta"].is_array() || (*rect)["sizeDelta"].size() != 2)
    return std::nullopt;
  return std::pair{(*rect)["sizeDelta"][0].get<float>(), (*rect)["sizeDelta"][1].get<float>()};
}

// A text stretched over its parent (anchors 0..1), so its size is the parent's plus sizeDelta.
std::optional<TextBox> StretchedText(const json& text, float parentWidth, float parentHeight) {
  const json* style = Component(text, "Text");
  const auto delta = SizeDelta(text);
  if (!style || !delta) return std::nullopt;
  TextBox box;
  // sizeDelta is added to the parent's size, so a negative one is a margin: a parent 500 wide with
  // a delta of -40 gives 460.
  box.width = parentWidth + delta->first;
  box.height = parentHeight + delta->second;
  box.fontSize = style->value("fontSize", 14.0f);
  // Zero means that best fit is off, or that it is on without a stated minimum.
  box.minFontSize = style->value("resizeTextForBestFit", false) ? style->value("resizeTextMinSize", 0.0f) : 0.0f;
  const std::string fontStyle = style->value("fontStyle", "Normal");
  box.bold = fontStyle == "Bold" || fontStyle == "BoldAndItalic";
  box.balanceLines = style->value("balanceLines", false);
  // Only the horizontal part of the alignment is kept, so "UpperCenter" and "MiddleCenter" count
  // alike.
  box.centred = style->value("alignment", "UpperLeft").find("Center") != std::string::npos;
  return box;
}

std::optional<json> ReadJson(const std::filesystem::path& path, std::string& error) {
  const auto text = ReadWholeFile(path);
  if (!text) {
    error = "cannot read " + path.string();
    return std::nullopt;
  }
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  auto parsed = json::parse(*text, nullptr, false);
  if (parsed.is_discarded()) {
    error = path.string() + " is not JSON";
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

std::optional<QuestionScreen> ReadQuestionScreen(const std::filesystem::path& assets, std::string& error) {
  const auto scene = ReadJson(assets / "scenes" / "Game.json", error);
  // The prefab is read only after the scene succeeded, so `error` keeps the message of the first
  // failure.
  const auto item = scene ? ReadJson(assets / "prefabs" / "screens" / "AnswerItem.json", error) : std::nullopt;
  if (!scene || !item) return std::nullopt;
  const json* card = FindObject(*scene, "QuestionCard");
  // Searched inside the card only, so an object of the same name elsewhere in the scene cannot be
  // picked.
  const json* questionText = card ? FindObject(*card, "QuestionText") : nullptr;
  const json* answers = FindObject(*scene, "Answers");
  const json* answerText = FindObject(*item, "AnswerText");
  const auto cardSize = card ? SizeDelta(*card) : std::nullopt;
  const auto columnSize = answers ? SizeDelta(*answers) : std::nullopt;
  const auto itemSize = SizeDelta(*item);
  if (!questionText || !answerText || !cardSize || !columnSize || !itemSize) {
    error = "the question card or the answer button is not where the checker looks for it";
    return std::nullopt;
  }
  const auto question = StretchedText(*questionText, cardSize->first, cardSize->second);
  // The answers' column lays its buttons out at its own width.
  const auto answer = StretchedText(*answerText, columnSize->first, itemSize->second);
  if (!question || !answer) {
    error = "the question or answer text has no size or style";
    return std::nullopt;
  }
  return QuestionScreen{*question, *answer};
}

float ScreenScale(int width, int height) {
  constexpr float kReferenceWidth = 540, kReferenceHeight = 960;
  // Cross-multiplied form of width/height < 540/960. A 1080x2400 screen gives 1036800 < 1296000,
  // so it scales by width, 1080/540 = 2. A 1536x2048 screen is wider and scales by height,
  // 2048/960 = 2.13.
  const bool narrower = static_cast<float>(width) * kReferenceHeight < static_cast<float>(height) * kReferenceWidth;
  return narrower ? static_cast<float>(width) / kReferenceWidth : static_cast<float>(height) / kReferenceHeight;
}

struct TextFitter::Impl {
  engine::Fonts fonts;
};

TextFitter::TextFitter() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
TextFitter::~TextFitter() = default;

bool TextFitter::available() const {
  return impl_->fonts.available() && impl_->fonts.measure("M", false, false, 20) > 0;
}

std::optional<float> TextFitter::fit(std::string_view text, const TextBox& box, float scale) {
  engine::Fonts& fonts = impl_->fonts;
  engine::TextCommand style;
  style.fontSize = box.fontSize;
  style.minFontSize = box.minFontSize;
  style.fontStyle = box.bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  style.horizontal = box.centred ? engine::HorizontalAlign::Center : engine::HorizontalAlign::Left;
  style.vertical = engine::VerticalAlign::Middle;
  style.balanceLines = box.balanceLines;
  // The comparison below relies on this: text too tall for the box has to go missing from the
  // pieces.
  style.truncateVertically = true;
  const engine::TextMeasure measure{
      [&fonts](const std::string& s, bool b, bool i, int size) { return fonts.measure(s, b, i, size); },
      [&fonts](bool b, bool i, int size) { return fonts.metrics(b, i, size).ascent; },
      [&fonts](bool b, bool i, int size) { return fonts.metrics(b, i, size).lineSkip; }};
  const auto runs = engine::ParseRichText(text, box.fontSize, style.fontStyle);
  const auto block =
      engine::LayoutText(runs, style, box.fontSize * scale, box.width * scale, box.height * scale, measure);
  // What was laid out, against what was asked for: an ellipsis or a dropped line differs.
  const auto letters = [](std::string_view s) {
    std::string out;
    for (const char c : s)
      if (c != ' ' && c != '\n') out += c;
    return out;
  };
  std::string shown;
  for (const auto& piece : block.pieces) shown += piece.text;
  std::string wanted;
  for (const auto& run : runs) wanted += run.text;
  if (letters(shown) != letters(wanted)) return std::nullopt;
  // Back from pixels to canvas units: 48 pixels at scale 2 are a font size of 24.
  return block.pixelSize / scale;
}

}  // namespace Velquiz::BankChecker
