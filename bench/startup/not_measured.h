// The value of a figure that was not measured in a run (skipped, timed out, not that program).
#pragma once

#include <limits>

namespace StartupBench {
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
}
