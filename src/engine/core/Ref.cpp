/*
 * Frees a lifeline when neither object nor handles need it.
 */
#include "engine/core/Ref.h"

namespace ember {

void Lifeline::destroy(Lifeline* l) { delete l; }

}  // namespace ember
