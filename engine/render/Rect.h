#pragma once

// Moved to engine/math; kept so that older includes still build.
#include "engine/math/Rect.h"
