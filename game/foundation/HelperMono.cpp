/*
 * Registers HelperMono with the engine's component registry under its simple name.
 */
#include "game/foundation/HelperMono.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(Velquiz::HelperMono, "HelperMono")
