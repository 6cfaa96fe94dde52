#pragma once

#include <initializer_list>
#include <memory>
#include <string>

namespace engine {

// A shared library opened at run time (dlopen), for optional parts that a program should not
// load at start-up when it may never use them (the sound mixer, PNG files). Once opened it stays
// loaded for the rest of the run (function pointers taken from it never dangle).
class SharedLibrary {
 public:
  SharedLibrary() = default;
  // Opens the first of the names that loads; false (with the loader's message) when none does.
  bool open(std::initializer_list<const char*> names, std::string* error);
  bool isOpen() const { return static_cast<bool>(handle_); }

  // The address of an exported function, as the given pointer type; null when absent.
  template <typename Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(address(name));
  }

 private:
  void* address(const char* name) const;
  struct Closer {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Closer> handle_;
};

}  // namespace engine
