/*
 * Registers the text element and makes its content, size and alignment reflected, with setText
 * callable by name.
 */
#include "engine/ui/Text.h"

namespace ember {

EMBER_REGISTER(Text)

void Text::describe(Reflect<Text>& r) {
    r.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .method("setText", &Text::setText);
}

}  // namespace ember
