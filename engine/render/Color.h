#pragma once

// Moved to engine/math; kept so that older includes still build.
#include "engine/math/Color.h"
