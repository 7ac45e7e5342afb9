#include "WebClient.h"

namespace ember::test {

EMBER_REGISTER(WebClient)

void WebClient::describe(Reflect<WebClient>&) {}

}  // namespace ember::test
