// The strict reader of data files: what it refuses, and that it refuses it by name without
// hanging or running out of stack.

#include "engine/core/JsonFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "engine/core/TypeInfo.h"
#include "support/Files.h"

namespace ember::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Turns the outcome of a read into text to compare. Only LoadError is caught, so an exception of
// another type fails the test, and "(read)" marks success so that an input wrongly accepted shows
// up as a mismatch.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const LoadError& e) {
        return e.what();
    }
    return "(read)";
}

// Each case is found by a part of its message, because the parser's own wording may follow it.
// Where a bad value sits inside nested data, the message also gives its path, such as
// buttons.B[0].
TEST(JsonFile, RefusesWhatWouldBeMisreadNamingTheLabel) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"syntax", R"({"a": [1, 2,, 3]})",
         "data.json: not valid JSON: parse error at line 1, column 13"},
        {"trailing text", R"({"a": 1} x)", "data.json: not valid JSON"},
        {"repeated key", R"({"a": 1, "a": 2})", "data.json: key \"a\" appears twice in one object"},
        {"repeated key inside", R"({"buttons": {"A": {"keys": []}, "B": [{"x": 1, "x": 1}]}})",
         "data.json: buttons.B[0]: key \"x\" appears twice in one object"},
        {"number beyond a double", "{\n  \"lookRate\": 1e400}",
         "data.json: line 2, column 15: number \"1e400\" is beyond the range of a double"},
        {"negative too", "[-1e400]", "is beyond the range of a double"},
        {"long number", "[" + std::string(400, '9') + "]",
         "data.json: line 1, column 2: number \"" + std::string(kQuotedChars, '9') + "...\""},
        {"deep nesting", std::string(100000, '['),
         "data.json: lists and objects nest deeper than 256 levels"},
        {"deep objects",
         [] {
             // 300 objects are opened and none is closed, so the text is also bad syntax; the
             // depth limit of 256 has to be reported before the end of the input is.
             std::string s;
             for (int i = 0; i < 300; ++i) s += "{\"a\": ";
             return s;
         }(),
         "nest deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = errorOf([&] { parseJson(c.text, "data.json"); });
        EXPECT_THAT(message, HasSubstr(c.message));
        // The long number has 400 digits, so a message that quoted it whole would break this
        // bound.
        EXPECT_LT(message.size(), 400u) << "a long bad value is quoted by its start only";
    }
}

TEST(JsonFile, ReadsNestingUpToTheLimitAndSmallNumbers) {
    // Exactly at the limit, and closed properly, so an off-by-one in the depth count would refuse
    // it.
    const std::string deep = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(parseJson(deep, "deep.json").is_array());
    const nlohmann::json j =
        parseJson(R"({"tiny": 1e-400, "big": 1.7e308, "whole": 18446744073709551615})", "n.json");
    // 1e-400 is too small for a double and reads as zero, unlike 1e400, which is refused.
    EXPECT_EQ(j.at("tiny").get<double>(), 0.0);
    // The largest 64-bit unsigned value. Passing through a double would round it up to
    // 18446744073709551616, so equality shows it was kept as an integer.
    EXPECT_EQ(j.at("whole").get<std::uint64_t>(), 18446744073709551615u);
}

TEST(JsonFile, ReadsOnlyRegularFilesUpToTheSizeLimit) {
    TempDir dir;
    const auto file = dir.path() / "scene.json";
    writeBytes(file, R"({"objects": []})");
    EXPECT_EQ(readJsonFile(file).at("objects").size(), 0u);

    const auto fifo = dir.path() / "pipe.json";
    // A plain open for reading waits on a pipe until someone writes to it, and nobody does here.
    // The reader has to refuse it without blocking, or the test hangs.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto large = dir.path() / "large.json";
    { std::ofstream(large) << "["; }
    // One byte over the limit, the smallest size that must be refused.
    std::filesystem::resize_file(large, kMaxDataFileBytes + 1);  // sparse: costs no disk
    const auto exactly = dir.path() / "exactly.txt";
    { std::ofstream(exactly) << "x"; }
    std::filesystem::resize_file(exactly, 64);

    struct Case {
        std::filesystem::path path;
        std::string message;
    } cases[] = {
        {dir.path() / "absent.json", ": cannot be read (No such file or directory)"},
        {dir.path(), ": is a folder, not a file"},
        {"/dev/zero", ": is not a regular file"},
        {fifo, ": is not a regular file"},
        {large, ": is larger than the limit of " + std::to_string(kMaxDataFileBytes) + " bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Here the whole message is compared: the path as given, then the reason.
        EXPECT_EQ(errorOf([&] { readJsonFile(c.path); }), c.path.string() + c.message);
    }
    // The limit is inclusive: 64 bytes pass a limit of 64 and fail one of 63.
    EXPECT_EQ(readDataFile(exactly, 64).size(), 64u);
    EXPECT_THAT(errorOf([&] { readDataFile(exactly, 63); }),
                StartsWith(exactly.string() + ": is larger"));
}

TEST(JsonFile, UnknownKeysAreNamedWithTheirPathAndTheKnownOnes) {
    // The second key is misspelt on purpose. It is refused while "height" is the known name, and
    // accepted below once the list holds the same spelling.
    const nlohmann::json j = {{"width", 1}, {"hieght", 2}};
    EXPECT_EQ(errorOf([&] {
                  refuseUnknownKeys(j, {"width", "height"}, "window.json");
              }),
              "window.json: unknown key \"hieght\" (known: width, height)");
    // The last argument is the place inside the document; it goes between the file label and the
    // reason.
    EXPECT_EQ(errorOf([&] { refuseUnknownKeys(j, {"width"}, "b.json", "touch.pad"); }),
              "b.json: touch.pad: unknown key \"hieght\" (known: width)");
    EXPECT_NO_THROW(refuseUnknownKeys(j, {"width", "hieght"}, "ok.json"));
}

TEST(JsonFile, QuotesAShortCleanPrefix) {
    EXPECT_EQ(quote("Jump"), "\"Jump\"");
    // The newline and the escape character each become one question mark, so a quoted value cannot
    // break up the message.
    EXPECT_EQ(quote("a\nb\x1b"), "\"a?b?\"");
    EXPECT_EQ(quote(std::string(100, 'x')), "\"" + std::string(kQuotedChars, 'x') + "...\"");
    // Never half a character.
    const std::string accents = std::string(kQuotedChars - 1, 'x') + "\xc3\xa9\xc3\xa9";
    // Each accented letter takes two bytes. A cut at kQuotedChars would fall between the two bytes
    // of the first one, so that letter is dropped whole and the quote ends one character short.
    EXPECT_EQ(quote(accents), "\"" + std::string(kQuotedChars - 1, 'x') + "...\"");
}

}  // namespace
}  // namespace ember::test
