#pragma once
// Runs the real embercity program in a child process and collects what it left behind: exit
// status, standard output and error, and the files of a data folder.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Unprivileged.h"

namespace ember::test {

struct ProgramOutcome {
    int status = -1;
    std::string out, err;
};

inline std::string slurpFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> fileLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The analytics queue of a data folder, one event a line.
inline std::vector<nlohmann::json> analyticsEvents(const std::filesystem::path& dataDir) {
    std::vector<nlohmann::json> events;
    for (const std::string& line : fileLines(dataDir / "analytics.jsonl"))
        if (!line.empty()) events.push_back(nlohmann::json::parse(line));
    return events;
}

// The ids of the queue's design events, in order.
inline std::vector<std::string> designIds(const std::filesystem::path& dataDir) {
    std::vector<std::string> ids;
    for (const auto& e : analyticsEvents(dataDir))
        if (e.at("type") == "design") ids.push_back(e.at("id"));
    return ids;
}

// How many lines of a --log file are exactly `line`.
inline long countLines(const std::filesystem::path& file, const std::string& line) {
    const auto lines = fileLines(file);
    return std::count(lines.begin(), lines.end(), line);
}

// Run without root, the program may not reach the build folder or the sources (a clone in
// a folder of root's own): a copy of it, and of the assets unless the run names its own, go
// into `scratch`, where the unprivileged user can reach them.
inline std::filesystem::path stageForUnprivileged(const std::filesystem::path& binary,
                                                  std::vector<std::string>& args,
                                                  const std::filesystem::path& scratch) {
    namespace fs = std::filesystem;
    const fs::path staged = scratch / "program";
    fs::create_directories(staged);
    fs::copy_file(binary, staged / "embercity", fs::copy_options::overwrite_existing);
    if (std::find(args.begin(), args.end(), "--assets") == args.end()) {
        fs::remove_all(staged / "assets");
        fs::copy(fs::path(EMBER_SOURCE_DIR) / "assets", staged / "assets", fs::copy_options::recursive);
        args.insert(args.end(), {"--assets", (staged / "assets").string()});
    }
    // The way in: the test's own folders up to the temporary folder, never that one itself.
    const fs::path tmp = fs::temp_directory_path();
    const bool inTmp =
        std::mismatch(tmp.begin(), tmp.end(), scratch.begin(), scratch.end()).first == tmp.end();
    for (fs::path p = scratch;; p = p.parent_path()) {
        ::chmod(p.c_str(), 0755);
        if (!inTmp || p.parent_path() == tmp || p == p.parent_path()) break;
    }
    ::chmod(staged.c_str(), 0755);
    return staged / "embercity";
}

// Standard output and error go to files in `scratch`, so a long run cannot fill a pipe.
// `unprivileged` runs it without root (Unprivileged.h), for read-only files; status 126
// then says root could not be given up.
inline ProgramOutcome runProgram(std::filesystem::path binary, const std::vector<std::string>& args,
                                 const std::filesystem::path& scratch, bool unprivileged = false) {
    ProgramOutcome r;
    const std::filesystem::path out = scratch / "stdout", err = scratch / "stderr";
    std::vector<std::string> argStore = args;
    if (unprivileged && ::geteuid() == 0) binary = stageForUnprivileged(binary, argStore, scratch);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        if (unprivileged && !dropRoot()) ::_exit(126);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurpFile(out);
    r.err = slurpFile(err);
    return r;
}

}  // namespace ember::test
