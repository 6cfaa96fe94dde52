#pragma once

namespace engine {

// Every engine component registers itself by name with ENGINE_REGISTER_COMPONENT in its own
// .cpp file, and the engine library is linked whole, so scene files can name them all without
// any call. Kept, doing nothing, for code that still calls it.
inline void RegisterUiComponents() {}

}  // namespace engine
