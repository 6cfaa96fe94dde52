#include "game/foundation/HelperMono.h"

#include "engine/scene/ComponentRegistry.h"

VELQUIZ_REGISTER_COMPONENT(Velquiz::HelperMono, "HelperMono")
