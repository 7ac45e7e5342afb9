// The street furniture of the committed gameplay scene: static and solid on the pavements,
// out of the lanes, the crossings and the places a mission needs, and cut out of the
// navigation mesh without closing the pavements to walkers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CommittedGamePlayScene.h"
#include "engine/core/Behaviour.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "state/GameConstants.h"

namespace ember::testing {
namespace {

// The streets' centre lines run every 60 m from -180 m, both ways; their roads are 12 m
// wide, their pavements 2 m.
constexpr float kPitch = 60, kFirstLine = -180, kHalfRoad = 6, kPavement = 2;
constexpr float kCornerRoom = 3.5f;  // metres past a cross street's kerb left to crossing walkers

float fromLine(float v) {
    const float d = std::fmod(std::abs(v - kFirstLine), kPitch);
    return std::min(d, kPitch - d);
}

class StreetFurniture : public CommittedGamePlayScene {
  protected:
    std::vector<GameObject*> pieces() {
        std::vector<GameObject*> out;
        for (Transform* block : find("City/StreetFurniture").transform().children())
            for (Transform* p : block->children()) out.push_back(&p->gameObject());
        return out;
    }
};

TEST_F(StreetFurniture, StandsStaticAndSolidOnThePavementsClearOfLanesAndCrossings) {
    load(1, 1);  // career level 1
    const auto all = pieces();
    ASSERT_GT(all.size(), 500u);
    int kinds[4] = {};
    for (GameObject* p : all) {
        SCOPED_TRACE(p->path());
        EXPECT_EQ(p->getComponentInChildren<Rigidbody>(), nullptr);
        EXPECT_TRUE(p->getComponentsInChildren<Behaviour>().empty()) << "nothing runs in it";
        auto* box = p->getComponent<BoxCollider>();
        auto* source = p->getComponent<NavMeshSource>();
        ASSERT_TRUE(box && !box->isTrigger());
        ASSERT_TRUE(source && source->kind == NavMeshSourceKind::Obstacle);
        Vector3 lo, hi;
        box->bounds(lo, hi);
        // Across its street, on the pavement; along it, short of the crossing.
        const float across[2] = {fromLine(lo.x), fromLine(hi.x)}, along[2] = {fromLine(lo.z), fromLine(hi.z)};
        const bool northSouth = std::min(across[0], across[1]) < std::min(along[0], along[1]);
        const float* a = northSouth ? across : along;
        const float* b = northSouth ? along : across;
        for (int i = 0; i < 2; ++i) {
            EXPECT_GE(a[i], kHalfRoad) << "in the road";
            EXPECT_LE(a[i], kHalfRoad + kPavement) << "off the pavement";
            EXPECT_GE(b[i], kHalfRoad + kCornerRoom) << "at a crossing";
        }
        const std::string n = p->name();
        for (int k = 0; k < 4; ++k)
            if (n.find(std::array{"Lamp", "Tree", "Bench", "Sign"}[k]) != std::string::npos) ++kinds[k];
    }
    for (int k : kinds) EXPECT_GT(k, 20) << "every kind stands in the streets";
}

// What a mission puts in the street, and where the hero leaves a garage or the hotel.
TEST_F(StreetFurniture, LeavesRoomAtStartsFinishZonesAndGarages) {
    load(1, 1);  // career level 1
    std::vector<Vector3> places;
    for (int n = 1; n <= 15; ++n) {
        places.push_back(find("Levels/Level" + std::to_string(n) + "/StartingPoint").transform().position());
        if (GameObject* f = lookup("Levels/Level" + std::to_string(n) + "/Finish"))
            places.push_back(f->transform().position());
    }
    for (const char* g : {"Garages/Garage1", "Garages/Garage2"}) {
        const Transform& garage = find(g).transform();
        places.push_back(garage.position() + garage.forward() * 5.0f);  // its way out
    }
    ASSERT_GT(places.size(), 18u);
    for (GameObject* p : pieces()) {
        const Vector3 at = p->transform().position();
        for (const Vector3& q : places)
            EXPECT_GT(Vector3::distance({at.x, 0, at.z}, {q.x, 0, q.z}), 5.0f)
                << p->path() << " crowds " << q.x << ", " << q.z;
    }
}

// The mesh is cut round each piece, and walkers still get along a block's pavement without
// a detour into the traffic.
TEST_F(StreetFurniture, IsCutOutOfTheNavigationMeshAndThePavementsStayOpen) {
    load(1, 1);  // career level 1
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::samplePosition(*world, {67.5f, 0, 30}, hit, 0.3f, NavMesh::kAllAreas))
        << "the pavement is walkable";
    for (GameObject* p : pieces()) {
        NavMesh::samplePosition(*world, p->transform().position(), hit, 0.3f, NavMesh::kAllAreas);
        EXPECT_FALSE(hit.hit) << p->path() << " stands on the mesh";
    }
    // Along the east pavement of the avenue at x = 60, between its crossings at z = 0 and 60.
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::calculatePath(*world, {67.5f, 0, 9}, {67.5f, 0, 51}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    float length = 0;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        length += Vector3::distance(path.corners[i - 1], path.corners[i]);
        EXPECT_GT(path.corners[i].x, 60 + kHalfRoad - 1.0f) << "through the lanes";
    }
    EXPECT_LT(length, 42 * 1.1f);
}

}  // namespace
}  // namespace ember::testing
