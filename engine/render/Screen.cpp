#include "engine/render/Screen.h"

namespace engine {
namespace {

// A phone-like portrait surface and the baseline density of phone screens.
constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
constexpr float kDefaultDpi = 160.0f;

struct State {
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  float dpi = kDefaultDpi;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }
void Screen::setSize(int width, int height) {
  state().width = width;
  state().height = height;
}
void Screen::setDpi(float dpi) { state().dpi = dpi; }
void Screen::reset() { state() = State{}; }

}  // namespace engine
