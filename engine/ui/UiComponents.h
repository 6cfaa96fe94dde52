#pragma once

namespace engine {

// Registers every engine UI, rendering and physics component by name. Each is registered by
// its own .cpp as well, but a static library drops object files nothing refers to; the UI
// runtime calls this so scene files can name them all. Idempotent.
void RegisterUiComponents();

}  // namespace engine
