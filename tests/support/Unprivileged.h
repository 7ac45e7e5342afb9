#pragma once
// Read-only files for tests that also run as root (as CI does). Root writes a file whatever
// its mode says, so the code under test runs in a child process that has given root up
// (nobody, 65534); other users run it the same way, only without the change of user.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace ember::test {

inline constexpr uid_t kNobody = 65534;

// The user the child runs as: whoever runs the tests, or nobody instead of root.
inline uid_t unprivilegedUser() {
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}

// In a child process about to run code that file modes must bind: gives root up. False if
// that is not allowed (no CAP_SETUID), and then modes bind nobody here.
inline bool dropRoot() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Hands `path` and everything below it to the unprivileged user, and lets it pass through
// the folders above up to `root` (a TempDir: mode 0700).
inline void handOver(const std::filesystem::path& root, const std::filesystem::path& path) {
    if (::geteuid() != 0) return;
    std::error_code ec;
    ::chmod(root.c_str(), 0755);
    for (auto p = path; p != root && p.has_parent_path(); p = p.parent_path())
        ::chmod(p.c_str(), 0755);
    ::chown(path.c_str(), kNobody, kNobody);
    for (const auto& e : std::filesystem::recursive_directory_iterator(path, ec))
        ::lchown(e.path().c_str(), kNobody, kNobody);
}

struct ChildReport {
    bool ran = false;      // false: root could not be given up
    std::string failures;  // what `body` returned, empty when all was well
};

// Runs `body` in a child without root; it returns its failures as text.
inline ChildReport runUnprivileged(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {true, "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (!dropRoot()) ::_exit(3);
        const std::string failures = body();
        for (std::size_t done = 0; done < failures.size();) {
            const ssize_t n = ::write(fds[1], failures.data() + done, failures.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildReport r;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        r.failures.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.ran = !(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    if (r.ran && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        r.failures += "the child ended with status " + std::to_string(status);
    return r;
}

}  // namespace ember::test
