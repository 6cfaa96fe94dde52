/*
 * Translates SDL's events into the engine's own: pointer and key input is pushed to the
 * InputQueue, while window changes become WindowEvents. The per-frame drain and the wait between
 * frames both feed handle, which sends window events through apply, where the observer hears of
 * each one before ApplyWindowEvent acts on it. Exposure and size changes bypass that path and only
 * call the exposed handler. A flag raised during the drain tells the observer which of the two
 * routes took an event.
 */
#include "engine/window/SdlEvents.h"

#include <SDL.h>

#include <cmath>

#include "engine/input/InputQueue.h"
#include "engine/scene/World.h"

namespace engine {

KeyCode KeyFromSdl(int key) {
  // Letters, digits and F1 to F12 are mapped by offset, so KeyCode's entries must stay consecutive
  // and in SDL's order within each of these runs: SDLK_c is 2 past SDLK_a and becomes KeyCode::A +
  // 2.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back button
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

const char* ToString(WindowEvent event) {
  switch (event) {
    case WindowEvent::FocusGained: return "focus";
    case WindowEvent::FocusLost: return "blur";
    case WindowEvent::Minimized: return "minimize";
    case WindowEvent::Restored: return "restore";
    case WindowEvent::Quit: return "quit";
  }
  // Reached only for a value outside the enum, since each enumerator returns above.
  return "quit";
}

void ApplyWindowEvent(WindowEvent event, AppSignals& signals, World& world) {
  switch (event) {
    case WindowEvent::FocusGained: signals.focusChanged(true); break;
    case WindowEvent::FocusLost: signals.focusChanged(false); break;
    case WindowEvent::Minimized: signals.minimized(); break;
    case WindowEvent::Restored: signals.restored(); break;
    case WindowEvent::Quit: world.requestQuit(); break;
  }
}

SdlEventPump::SdlEventPump(World& world, InputQueue& queue, std::function<ScreenSize()> windowSize)
    : world_(world), queue_(queue), windowSize_(std::move(windowSize)), signals_(world) {}

void SdlEventPump::pump() {
  SDL_Event event;
  // Lets apply tell the observer that these events belong to the frame; wait leaves the flag
  // false.
  inFrame_ = true;
  while (SDL_PollEvent(&event)) handle(event);
  inFrame_ = false;
  // Reported once the queue is drained, so the observer gets one size per pump, after that pump's
  // window events.
  if (observer_) observer_->pumped(windowSize_ ? windowSize_() : ScreenSize{});
}

void SdlEventPump::apply(WindowEvent event) {
  if (observer_) observer_->windowEvent(event, inFrame_);
  ApplyWindowEvent(event, signals_, world_);
}

bool SdlEventPump::wait(double seconds) {
  SDL_Event event;
  // Rounded up so that a short wait is not cut to a zero timeout, which returns at once and would
  // make a caller that loops until a set time spin: 0.0004 s gives 1 ms, where truncation gives 0.
  const int ms = seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000.0));
  if (SDL_WaitEventTimeout(&event, ms) == 0) return false;
  handle(event);
  return true;
}

void SdlEventPump::handle(const SDL_Event& event) {
  using Type = InputEvent::Type;
  switch (event.type) {
    case SDL_QUIT: apply(WindowEvent::Quit); break;
    case SDL_APP_WILLENTERBACKGROUND: apply(WindowEvent::Minimized); break;
    case SDL_APP_DIDENTERFOREGROUND: apply(WindowEvent::Restored); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: apply(WindowEvent::FocusGained); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: apply(WindowEvent::FocusLost); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: apply(WindowEvent::Minimized); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        // Maximizing also puts the window on screen, so it ends the background hold like a
        // restore.
        case SDL_WINDOWEVENT_MAXIMIZED: apply(WindowEvent::Restored); break;
        case SDL_WINDOWEVENT_CLOSE: apply(WindowEvent::Quit); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (exposed_) exposed_();
          break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events; SDL's mouse copies of them are left out.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
      queue_.push(InputEvent::pointer(mouseDown_ ? Type::PointerDown : Type::PointerUp,
                                      {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      queue_.push(InputEvent::pointer(Type::PointerMove,
                                      {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // SDL gives finger positions as fractions of the window, unlike the mouse's window
      // coordinates, so they are scaled by its size: x 0.5 in a window 1080 wide becomes 540.
      const ScreenSize size = windowSize_ ? windowSize_() : ScreenSize{};
      const Vector2 at{event.tfinger.x * static_cast<float>(size.width),
                       event.tfinger.y * static_cast<float>(size.height)};
      const Type type = event.type == SDL_FINGERDOWN ? Type::PointerDown
                        : event.type == SDL_FINGERUP ? Type::PointerUp
                                                     : Type::PointerMove;
      // The low 16 bits plus 1 keep touch ids within 1 to 65536: finger 0 becomes pointer 1, and
      // 0x10002 becomes pointer 3.
      queue_.push(InputEvent::pointer(type, at, static_cast<int>(event.tfinger.fingerId & 0xffff) + 1));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeated downs; dropping them leaves one down and one up per press.
      if (event.key.repeat) break;
      const KeyCode key = KeyFromSdl(event.key.keysym.sym);
      if (key == KeyCode::None) break;
      queue_.push(InputEvent::keyEvent(event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp, key));
      break;
    }
    default: break;
  }
}

}  // namespace engine
