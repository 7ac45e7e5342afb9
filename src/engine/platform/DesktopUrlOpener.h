#pragma once
// Opens web addresses with the desktop's handler (xdg-open), started directly without a
// shell, so nothing in an address can run as a command.

#include <string>

namespace ember {

// Starts `xdg-open url` and returns at once; false if it could not be started.
bool openUrlOnDesktop(const std::string& url);

}  // namespace ember
