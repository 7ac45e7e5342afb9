#pragma once
// Figures of this process for performance reports.

#include <cstddef>

namespace ember {

// The most memory the process has held in RAM at once (its peak resident set), in bytes;
// 0 where the system does not say.
std::size_t peakResidentBytes();

}  // namespace ember
