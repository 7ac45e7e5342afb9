// A transform's pose listener hears of each change that may move the transform in the
// world, its own or a parent's, once it has read the pose since the last, and of nothing
// else.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace ember::test {
namespace {

struct Heard final : PoseListener {
    std::vector<Transform*> told;
    void poseChanged(Transform& t) override { told.push_back(&t); }
};

TEST(PoseListener, HearsOfOwnAndParentsChangesOnly) {
    World world;
    Transform& root = world.createObject("Root").transform();
    Transform& mid = world.createObject("Mid", &root).transform();
    Transform& leaf = world.createObject("Leaf", &mid).transform();
    Transform& sibling = world.createObject("Sibling", &root).transform();
    Transform& elsewhere = world.createObject("Elsewhere").transform();
    Heard heard;
    leaf.setPoseListener(&heard);

    // As a listener does, the pose is read after each change.
    auto count = [&](auto change) {
        heard.told.clear();
        change();
        for (Transform* t : heard.told) EXPECT_EQ(t, &leaf);
        (void)leaf.position();
        return heard.told.size();
    };
    EXPECT_GE(count([&] { leaf.setLocalPosition({1, 0, 0}); }), 1u);
    EXPECT_GE(count([&] { leaf.setLocalScale({2, 2, 2}); }), 1u);
    EXPECT_GE(count([&] { mid.rotate({0, 90, 0}); }), 1u);
    EXPECT_GE(count([&] { root.setPosition({0, 5, 0}); }), 1u);
    EXPECT_GE(count([&] { mid.setParent(&elsewhere); }), 1u);
    EXPECT_GE(count([&] { elsewhere.setLocalScale({3, 3, 3}); }), 1u);
    EXPECT_EQ(count([&] { sibling.setPosition({9, 9, 9}); }), 0u);
    EXPECT_EQ(count([&] { root.setPosition({0, 7, 0}); }), 0u);  // no longer a parent
    leaf.setPoseListener(nullptr);
    EXPECT_EQ(count([&] { leaf.setPosition({0, 0, 0}); }), 0u);
}

}  // namespace
}  // namespace ember::test
