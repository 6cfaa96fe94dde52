// What nearly every test reads, compiled once for all test programs (the build's precompiled
// header; nothing should include this file).
#pragma once

#include "cmake/pch/Library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
