// Headers nearly every source of the engine, the platform stand-ins and the game reads, compiled
// once per library (the build's precompiled header; nothing should include this file).
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>
