#pragma once

// Moved to engine/math; kept so that older includes still build.
#include "engine/math/Vector.h"
