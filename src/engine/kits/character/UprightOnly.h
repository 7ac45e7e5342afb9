#pragma once
// Something worn on a figure (a crest of hair, ice spikes on the shoulders) that only shows
// while its wearer stands: the figure is posed from its animator, but what it wears is a
// plain object that cannot lie down with it, so the children of this object are switched
// off while the animator above says its wearer lies ("dead", "isDead" or "down"), and on
// again once it stands. The parameters are only read, never consumed.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace ember {

class Animator;

class UprightOnly : public Component {
    EMBER_COMPONENT(UprightOnly, Component)

  public:
    void start() override;
    void lateUpdate() override;

  private:
    Ref<Animator> anim_;
    bool shown_ = true;
};

}  // namespace ember
