#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>

#include "engine/navigation/NavMeshBuilder.h"

namespace ember {
namespace {

// Restores the thread's CPU affinity when the test ends, however it ends.
class AffinityGuard {
  public:
    AffinityGuard() { ok_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0; }
    ~AffinityGuard() {
        if (ok_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    bool ok() const { return ok_; }
    const cpu_set_t& saved() const { return saved_; }

  private:
    cpu_set_t saved_;
    bool ok_ = false;
};

TEST(NavMeshBuilderTest, BuildThreadsFollowTheAffinityMaskNotTheMachine) {
    AffinityGuard guard;
    ASSERT_TRUE(guard.ok());
    const int allowed = CPU_COUNT(&guard.saved());
    EXPECT_EQ(NavMeshBuilder::defaultThreads(), std::min(allowed, NavMeshBuilder::kMaxThreads));

    // Two CPUs, or one where only one is allowed.
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    int kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
        if (CPU_ISSET(cpu, &guard.saved())) CPU_SET(cpu, &fewer), ++kept;
    ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
    EXPECT_EQ(NavMeshBuilder::defaultThreads(), kept);
}

}  // namespace
}  // namespace ember
