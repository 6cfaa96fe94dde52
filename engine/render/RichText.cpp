/*
 * Turns markup into runs of equally styled text in a single pass. Characters gather in one pending
 * string; a tag that changes the style first closes that string into a run, then alters the state.
 * Colour, size and alpha live on a stack of complete styles, while bold and italic are plain
 * counters, so those two may overlap the others in any order. A tag that is not understood falls
 * back into the text.
 */
#include "engine/render/RichText.h"
#include "engine/text/AsciiCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Compared with an already lowercased name, so entries must be lowercase.
constexpr std::array<std::string_view, 28> kIgnoredTags = {
    "u",       "s",           "mark",        "font",      "align",    "sprite",        "sup",
    "sub",     "lowercase",   "uppercase",   "smallcaps", "nobr",     "cspace",        "mspace",
    "voffset", "line-height", "indent",      "margin",    "pos",      "rotate",        "style",
    "link",    "width",       "font-weight", "gradient",  "material", "strikethrough", "underline"};

struct Style {
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;
  float sizeScale = 1.0f;
  std::optional<float> alpha;
};

std::string_view trimQuotes(std::string_view v) {
  // The length test keeps a lone quote from counting as both its own start and end.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool isIgnored(std::string_view name) {
  return std::find(kIgnoredTags.begin(), kIgnoredTags.end(), name) != kIgnoredTags.end();
}

class Parser {
 public:
  // The base style sits at the bottom of the stack and has no entry in frames_, so stack_ is one
  // longer than frames_ and top() has something to return.
  Parser(float baseSize, FontStyle baseStyle) : baseSize_(baseSize) {
    Style base;
    base.bold = baseStyle == FontStyle::Bold || baseStyle == FontStyle::BoldAndItalic;
    base.italic = baseStyle == FontStyle::Italic || baseStyle == FontStyle::BoldAndItalic;
    stack_.push_back(base);
    boldDepth_ = italicDepth_ = 0;
  }

  std::vector<TextRun> parse(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '<') {
        const auto close = text.find('>', i + 1);
        if (close != std::string_view::npos && applyTag(text.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      // After a rejected tag just the '<' becomes text and scanning goes on right behind it. In "2
      // <3 <b>x" the first bracket pairs up with the '>' of the bold tag and fails on the space in
      // its name, yet <b> is still found later.
      current_ += text[i];
      ++i;
    }
    flush();
    return std::move(runs_);
  }

 private:
  // True when the tag was understood (and so is not shown as text).
  bool applyTag(std::string_view tag) {
    if (tag.empty()) return false;
    const bool closing = tag.front() == '/';
    if (closing) tag.remove_prefix(1);
    const auto eq = tag.find('=');
    const std::string name = toLowerAscii(tag.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : trimQuotes(tag.substr(eq + 1));
    if (name.empty() || name.find(' ') != std::string::npos) return false;

    if (name == "br") {
      current_ += '\n';
      return true;
    }
    if (name == "b" || name == "i") {
      flush();
      int& depth = name == "b" ? boldDepth_ : italicDepth_;
      // Stopping at zero keeps a stray </b> from cancelling a later <b>. Boldness from the base
      // style is not counted here, so closing tags can't remove it.
      depth = std::max(0, depth + (closing ? -1 : 1));
      return true;
    }
    if (name == "color" || name == "size" || name == "alpha") {
      if (closing) {
        flush();
        popFrame(name);
        return true;
      }
      Style next = top();
      if (name == "color") {
        auto parsed = Color::parse(value);
        if (!parsed) return false;
        next.color = *parsed;
      } else if (name == "alpha") {
        // Borrows the colour parser for two hex digits: "#80" becomes "#ffffff80", of which the
        // alpha alone is kept.
        auto parsed = Color::parse(std::string("#ffffff") + std::string(value.substr(value.starts_with('#') ? 1 : 0)));
        if (!parsed) return false;
        next.alpha = parsed->a;
      } else {
        if (value.empty()) return false;
        char* end = nullptr;
        const std::string number(value);
        const float n = std::strtof(number.c_str(), &end);
        // strtof also accepts "inf" and "nan", which would spoil the layout sizes.
        if (end == number.c_str() || !std::isfinite(n)) return false;
        const std::string_view unit(end);
        if (unit == "%") {
          next.sizeScale = n / 100.0f;
        } else if (unit.empty() || unit == "px") {
          // A sign makes the size relative to the current one. With a base size of 24, "48" gives
          // scale 2, while "+6" inside scale 1 gives 1.25.
          if (number.front() == '+' || number.front() == '-')
            next.sizeScale = top().sizeScale + n / baseSize_;
          else
            next.sizeScale = n / baseSize_;
        } else if (unit == "em") {
          next.sizeScale = n;
        } else {
          return false;
        }
      }
      // Comes after the value checks, so that a bad tag leaves the pending text and the stack
      // untouched, and before the push, because flush() styles the text with the current top.
      flush();
      frames_.push_back(name);
      stack_.push_back(next);
      return true;
    }
    return isIgnored(name);
  }

  void popFrame(const std::string& name) {
    for (std::size_t k = frames_.size(); k-- > 0;)
      if (frames_[k] == name) {
        frames_.erase(frames_.begin() + static_cast<long>(k));
        // frames_[k] belongs to stack_[k + 1], as the base style has no name. The search runs from
        // the innermost tag outwards; a closing tag without a partner changes nothing.
        stack_.erase(stack_.begin() + static_cast<long>(k) + 1);
        return;
      }
  }

  const Style& top() const { return stack_.back(); }

  void flush() {
    if (current_.empty()) return;
    TextRun run;
    run.text = std::move(current_);
    // A moved-from string has an unspecified value, so it is emptied before more text is added.
    current_.clear();
    const Style& s = top();
    run.bold = s.bold || boldDepth_ > 0;
    run.italic = s.italic || italicDepth_ > 0;
    run.color = s.color;
    // An alpha tag replaces the alpha that came with the colour instead of multiplying it.
    if (s.alpha) run.color = (s.color ? *s.color : Color::white()).withAlpha(*s.alpha);
    // Huge sizes from markup would make every later layout step overflow.
    run.sizeScale = std::clamp(s.sizeScale, 0.05f, 100.0f);
    runs_.push_back(std::move(run));
  }

  float baseSize_;
  std::vector<Style> stack_;
  std::vector<std::string> frames_;
  int boldDepth_;
  int italicDepth_;
  std::string current_;
  std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup, float baseSize, FontStyle baseStyle) {
  // The size is a divisor for absolute sizes, hence the replacement for zero or less.
  return Parser(baseSize > 0 ? baseSize : 1.0f, baseStyle).parse(markup);
}

std::vector<TextRun> PlainTextRuns(std::string_view text, FontStyle baseStyle) {
  if (text.empty()) return {};
  TextRun run;
  run.text = std::string(text);
  run.bold = baseStyle == FontStyle::Bold || baseStyle == FontStyle::BoldAndItalic;
  run.italic = baseStyle == FontStyle::Italic || baseStyle == FontStyle::BoldAndItalic;
  return {run};
}

std::string StripRichText(std::string_view markup) {
  std::string out;
  // Size and style affect how runs look, not which characters they hold, so any base values do
  // here.
  for (const auto& run : ParseRichText(markup, 1.0f, FontStyle::Normal)) out += run.text;
  return out;
}

}  // namespace engine
