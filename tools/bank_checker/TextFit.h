#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Whether questions and answers fit their places on the question screen, measured with the
// game's own text layout and fonts at the sizes of the shipped scene.
namespace Velquiz::BankChecker {

// One text's box in canvas units and its style, as the scene sets them.
struct TextBox {
  float width = 0;
  float height = 0;
  float fontSize = 0;
  float minFontSize = 0;  // best fit shrinks down to this
  bool bold = false;
  bool balanceLines = false;
  bool centred = false;
};

struct QuestionScreen {
  TextBox question;
  TextBox answer;
};

// The question card's text (scenes/Game.json) and an answer button's text
// (prefabs/screens/AnswerItem.json, as wide as the answers' column that lays it out).
std::optional<QuestionScreen> ReadQuestionScreen(const std::filesystem::path& assets, std::string& error);

// Canvas units to pixels on a screen: the canvases scale by width on screens narrower than
// 540x960's shape and by height on wider ones.
float ScreenScale(int width, int height);

class TextFitter {
 public:
  TextFitter();
  ~TextFitter();
  TextFitter(const TextFitter&) = delete;
  TextFitter& operator=(const TextFitter&) = delete;

  bool available() const;
  // The font size (in canvas units) at which the whole text shows in the box at `scale`
  // pixels per unit, best fit included; nothing when the layout has to cut it short.
  std::optional<float> fit(std::string_view text, const TextBox& box, float scale);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Velquiz::BankChecker
