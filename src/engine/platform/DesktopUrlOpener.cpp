#include "engine/platform/DesktopUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

extern char** environ;

namespace ember {

bool openUrlOnDesktop(const std::string& url) {
    if (!isWebAddress(url)) return false;
    // A child that nobody waits for would stay a zombie; let the system reap it.
    std::signal(SIGCHLD, SIG_IGN);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::warning("could not start xdg-open to open " + url);
        return false;
    }
    return true;
}

}  // namespace ember
