#pragma once
// The streets that traffic drives: crossings (points on the ground) joined by two-way
// streets. Each street has a lane each way, laneOffset to the right of its centre line,
// from crossingRadius past one crossing to crossingRadius short of the next. At a crossing
// a vehicle turns from the end of its lane into the start of the next along a curve
// through the corner; it turns back only where a street ends.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/kits/StructCodec.h"
#include "engine/math/Vector3.h"

namespace ember {

struct StreetLink {
    int from = 0;  // indices into TrafficLanes::crossings
    int to = 0;
};

template <>
struct FieldCodec<StreetLink> : StructCodec<StreetLink> {
    static std::string name() { return "street {from, to}"; }
    static auto members() {
        return std::tuple{member("from", &StreetLink::from), member("to", &StreetLink::to)};
    }
};

class TrafficLanes : public Component {
    EMBER_COMPONENT(TrafficLanes, Component)

  public:
    struct Lane {
        int from = 0, to = 0;  // crossings
        Vector3 start, end, direction, right;
        float length = 0;
        std::vector<int> next;  // lanes it may turn into at `to`
    };
    // A turn from the end of one lane to the start of the next: a curve through `corner`.
    struct Turn {
        Vector3 from, corner, to;
        float length = 0;
        Vector3 at(float u) const;
        Vector3 tangent(float u) const;
    };

    std::vector<Vector3> crossings;
    std::vector<StreetLink> streets;
    float laneOffset = 3;        // metres right of a street's centre line
    float crossingRadius = 7;    // metres from a crossing's centre to where its lanes end
    float pavementOffset = 7.5f; // metres from the centre line to where people walk

    const std::vector<Lane>& lanes() const { return lanes_; }
    Turn turn(int fromLane, int toLane) const;
    // One of the lanes `lane` may turn into, at random; -1 without any.
    int randomNext(int lane, Random& random) const;
    Vector3 pointOn(int lane, float along) const;
    // Beside the lane, on its right at pavementOffset from the centre line.
    Vector3 pavementPoint(int lane, float along) const;

    // The scene's lanes (the first active instance).
    static TrafficLanes* find(World& world);

    void awake() override;

  private:
    void build();
    std::vector<Lane> lanes_;
};

}  // namespace ember
