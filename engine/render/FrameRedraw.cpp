#include "engine/render/FrameRedraw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

// How far ahead a run of new or removed commands is looked for before both sides count as
// changed: one object appearing or going shifts the rest of the frame by its few commands.
constexpr std::size_t kLookAhead = 8;
// More separate rectangles than this are drawn as the one holding them all.
constexpr std::size_t kMaxRects = 8;

}  // namespace

const std::vector<PixelRect>& FrameRedraw::update(const DrawList& frame) {
  damage_.clear();
  if (drawn_ && frame.sameAs(last_) && !whole_) return damage_;
  if (!drawn_ || whole_ || frame.width != last_.width || frame.height != last_.height ||
      !(frame.background == last_.background)) {
    drawWhole(frame);
    return damage_;
  }
  const auto& before = last_.commands;
  const auto& after = frame.commands;
  bounds_.clear();
  bounds_.reserve(after.size());
  std::size_t i = 0, j = 0;
  // Unmatched commands are damage unless an opaque rectangle matched later in their frame
  // covers them (a screen over the menu hides its turning glow).
  changes_.clear();
  covers_.clear();
  auto gone = [&] {
    changes_.push_back({lastBounds_[i], i, true});
    ++i;
  };
  auto added = [&] {
    bounds_.push_back(rasterizer_.bounds(after[j]));
    changes_.push_back({bounds_.back(), j, false});
    ++j;
  };
  while (i < before.size() && j < after.size()) {
    if (before[i] == after[j]) {
      bounds_.push_back(lastBounds_[i]);
      const PixelRect cover = SoftwareRasterizer::covers(after[j]);
      if (!cover.empty()) covers_.push_back({cover, i, j});
      ++i, ++j;
      continue;
    }
    std::size_t skipBefore = 0, skipAfter = 0;
    for (std::size_t k = 1; k <= kLookAhead && !skipBefore && !skipAfter; ++k) {
      if (i + k < before.size() && before[i + k] == after[j])
        skipBefore = k;
      else if (j + k < after.size() && before[i] == after[j + k])
        skipAfter = k;
    }
    if (skipBefore) {
      while (skipBefore--) gone();
    } else if (skipAfter) {
      while (skipAfter--) added();
    } else {
      gone();
      added();
    }
  }
  while (i < before.size()) gone();
  while (j < after.size()) added();
  const PixelRect screen{0, 0, pixels_.width, pixels_.height};
  for (const auto& change : changes_) {
    const PixelRect shown = change.bounds.intersect(screen);
    const bool hidden = std::any_of(covers_.begin(), covers_.end(), [&](const Cover& c) {
      return (change.before ? c.before : c.after) > change.at && c.rect.intersect(shown) == shown;
    });
    if (!hidden) addDamage(shown);
  }
  for (const auto& rect : damage_) rasterizer_.draw(frame, pixels_, rect, bounds_);
  last_ = frame;
  lastBounds_.swap(bounds_);
  if (checked_ && !damage_.empty()) checkAgainstWhole(frame);
  return damage_;
}

void FrameRedraw::checkAgainstWhole(const DrawList& frame) {
  rasterizer_.draw(frame, check_);
  const auto difference = FirstPixelDifference(pixels_, check_);
  if (!difference) return;
  const std::string message = "FrameRedraw: the redrawn pixels differ from a whole drawing at " + *difference;
  Log::error(message);
  std::fprintf(stderr, "%s\n", message.c_str());  // the log may not reach the terminal before the abort
  std::abort();
}

std::optional<std::string> FirstPixelDifference(const PixelImage& a, const PixelImage& b) {
  if (a.width != b.width || a.height != b.height)
    return "the size: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  const auto at = std::mismatch(a.rgba.begin(), a.rgba.end(), b.rgba.begin());
  if (at.first == a.rgba.end()) return std::nullopt;
  const auto index = static_cast<std::size_t>(at.first - a.rgba.begin()) / 4;
  const int x = static_cast<int>(index % static_cast<std::size_t>(a.width));
  const int y = static_cast<int>(index / static_cast<std::size_t>(a.width));
  auto rgba = [](const std::uint8_t* p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
  };
  return std::to_string(x) + "," + std::to_string(y) + ": " + rgba(a.pixel(x, y)) + " against " + rgba(b.pixel(x, y));
}

void FrameRedraw::drawWhole(const DrawList& frame) {
  rasterizer_.draw(frame, pixels_);
  lastBounds_.clear();
  lastBounds_.reserve(frame.commands.size());
  for (const auto& command : frame.commands) lastBounds_.push_back(rasterizer_.bounds(command));
  last_ = frame;
  drawn_ = true;
  damage_.assign(1, PixelRect{0, 0, pixels_.width, pixels_.height});
}

void FrameRedraw::addDamage(PixelRect rect) {
  rect = rect.intersect({0, 0, pixels_.width, pixels_.height});
  if (rect.empty()) return;
  // Overlapping rectangles become one, so that no pixel is drawn twice.
  for (std::size_t k = 0; k < damage_.size();) {
    if (damage_[k].intersects(rect)) {
      rect = rect.unite(damage_[k]);
      damage_.erase(damage_.begin() + static_cast<long>(k));
      k = 0;
    } else {
      ++k;
    }
  }
  damage_.push_back(rect);
  if (damage_.size() > kMaxRects) {
    PixelRect all;
    for (const auto& r : damage_) all = all.unite(r);
    damage_.assign(1, all);
  }
}

}  // namespace engine
