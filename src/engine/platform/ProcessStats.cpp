/*
 * Asks the kernel for this process's resource usage and scales the peak to bytes.
 */
#include "engine/platform/ProcessStats.h"

#include <sys/resource.h>

namespace ember {

std::size_t peakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // Linux counts kilobytes
}

}  // namespace ember
