// Web addresses reach the desktop handler as one argument, never through a shell.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/platform/DesktopUrlOpener.h"
#include "support/Files.h"

namespace ember {
namespace {

namespace fs = std::filesystem;

// Puts a fake xdg-open in front of the real one on PATH. The environment belongs to the whole
// process, so TearDown has to put the old value back.
class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A stand-in handler that records its arguments, one a line.
        std::ofstream(dir / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \""
                                        << (dir / "args").string() << "\"\n";
        // A file without execute permission could not be run as a command.
        fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }
    // The handler runs on its own time, so this polls up to 200 times 10 ms, about 2 s. If no file
    // appears the result is empty.
    std::string recorded() {
        for (int i = 0; i < 200 && !fs::exists(dir / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The shell creates the file before the loop has written to it, so its mere existence does
        // not mean it is complete.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(dir / "args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    test::TempDir tmp{"ember-open"};
    // Initialised from tmp, so it must be declared after it.
    fs::path dir = tmp.path();
    std::string oldPath;
};

TEST_F(DesktopUrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    // A shell would act on the &, $( ) and ; characters. One recorded line equal to the whole
    // address means one argument.
    const std::string url = "https://apps.example.com/details?id=a&b=$(touch%20x);echo";
    ASSERT_TRUE(openUrlOnDesktop(url));
    EXPECT_EQ(recorded(), url + "\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST_F(DesktopUrlOpenerTest, RefusesWhatIsNotAWebAddress) {
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-h", "https://",
                            "https://a b.example.com", "ftp://example.com"}) {
        EXPECT_FALSE(openUrlOnDesktop(bad)) << bad;
        EXPECT_FALSE(isWebAddress(bad)) << bad;
    }
    EXPECT_FALSE(fs::exists(dir / "args"));
}

}  // namespace
}  // namespace ember
