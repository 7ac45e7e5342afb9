/*
 * Each of the four step methods sets its light pattern and books the next one by name 0.1 s later;
 * fourth books first again, so the chain keeps itself going once start() has run the first step.
 */
#include "gameplay/SirenScript.h"

namespace ember {

EMBER_REGISTER(SirenScript)

void SirenScript::describe(Reflect<SirenScript>& r) {
    r.field("siren", &SirenScript::siren)
        .method("first", &SirenScript::first)
        .method("second", &SirenScript::second)
        .method("third", &SirenScript::third)
        .method("fourth", &SirenScript::fourth);
}

namespace {
constexpr float kStep = 0.1f;
}

void SirenScript::start() {
    first();
}

void SirenScript::lights(bool a, bool b, bool c, bool d) {
    const bool on[4] = {a, b, c, d};
    // With fewer than four groups the missing ones are skipped, and a fifth would never be
    // touched.
    for (std::size_t i = 0; i < 4 && i < siren.size(); ++i)
        if (siren[i] && siren[i]->activeSelf() != on[i]) siren[i]->setActive(on[i]);
}

void SirenScript::first() {
    lights(true, false, false, false);
    invoke("second", kStep);
}

void SirenScript::second() {
    lights(true, true, false, false);
    invoke("third", kStep);
}

void SirenScript::third() {
    lights(false, false, true, false);
    invoke("fourth", kStep);
}

void SirenScript::fourth() {
    lights(false, false, true, true);
    invoke("first", kStep);
}

}  // namespace ember
