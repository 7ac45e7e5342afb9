#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/platform/Window.h"

// Read by the leak checker of sanitizer builds at exit.
extern "C" const char* __lsan_default_suppressions() { return ember::Window::driverLeakSuppressions(); }
// The drivers' expected leaks are not worth a report on the terminal at every exit.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
    using namespace ember::app;
    ParseResult parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "embercity: %s\n%s", parsed.error.c_str(), usage());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(usage(), stdout);
        return 0;
    }
    return runGame(parsed.options);
}
