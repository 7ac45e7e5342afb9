/*
 * Registers the component and describes its one reference as a field.
 */
#include "hero/LookAtMe.h"

namespace ember {

EMBER_REGISTER(LookAtMe)

void LookAtMe::describe(Reflect<LookAtMe>& r) {
    r.field("gpm", &LookAtMe::gpm);
}

}  // namespace ember
