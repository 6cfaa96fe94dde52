#pragma once

#include <string>

#include "game/localization/OrderedMap.h"

namespace Velquiz {

// Text statistics handed to the analytics sinks, kept in the order they were added.
using StatsMap = NimbLocalization::OrderedMap<std::string, std::string>;

}  // namespace Velquiz
