#pragma once

#include "game/foundation/SingletonMono.h"

namespace Velquiz {

// Hosts the routines started through Coroutines; no state or behaviour of its own.
class HelperMono final : public SingletonMono<HelperMono> {};

}  // namespace Velquiz
