#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// What the running app can ask of its host: open a web address, quit.
class Application {
 public:
  // Hands the address to the URL opener (the system's, unless a test has set one).
  static void OpenURL(std::string_view url);
  static void setUrlOpener(std::function<void(const std::string&)> opener);
  // Asks the running world to quit at the end of the frame.
  static void Quit();
  static void reset();
};

}  // namespace engine
