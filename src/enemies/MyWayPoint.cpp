/*
 * Steers by one number, num, which point() turns into a child of path. Each frame either moves a
 * step towards that child or, once close enough, spends the frame choosing the next number.
 */
#include "enemies/MyWayPoint.h"

namespace ember {

EMBER_REGISTER(MyWayPoint)

void MyWayPoint::describe(Reflect<MyWayPoint>& r) {
    using W = MyWayPoint;
    r.field("waypoints", &W::waypoints)
        .field("path", &W::path)
        .field("num", &W::num)
        .field("minDistance", &W::minDistance, atLeast(0))
        .field("speed", &W::speed)
        .field("rand", &W::rand)
        .field("go", &W::go)
        .field("reverse", &W::reverse)
        .method("Move", &W::Move);
}

Transform* MyWayPoint::point() const {
    if (!path || num < 0 || num >= path->transform().childCount()) return nullptr;
    return path->transform().child(num);
}

void MyWayPoint::start() {
    // An empty path gives last = -1, which the max below lifts to 0; point() then finds no child
    // and the object stands still.
    const int last = path ? path->transform().childCount() - 1 : 0;
    num = reverse ? std::max(0, last) : 0;
}

void MyWayPoint::update() {
    const Transform* p = point();
    if (!p) return;
    const float d = Vector3::distance(transform().position(), p->position());
    if (!go) return;
    if (d > minDistance) {
        Move();
        return;
    }
    // With 4 children num runs 0, 1, 2, 3, 0 forwards and 3, 2, 1, 0, 3 in reverse.
    const int count = path->transform().childCount();
    if (rand)
        num = random().range(0, static_cast<int>(waypoints.size()));
    else if (reverse)
        num = num == 0 ? count - 1 : num - 1;
    else
        num = num == count - 1 ? 0 : num + 1;
}

void MyWayPoint::Move() {
    const Transform* p = point();
    if (!p) return;
    Transform& t = transform();
    // Turning comes first because the step below goes along the object's own forward axis.
    t.lookAt(p->position());
    t.translate(Vector3::forward() * (speed * time().deltaTime()));
}

}  // namespace ember
