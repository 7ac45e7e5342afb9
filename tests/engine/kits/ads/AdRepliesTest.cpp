// The parsers of what ad servers and the analytics collector answer: each takes the bytes
// and gives a result or an error naming the fault.

#include <gtest/gtest.h>

#include <string>

#include "engine/kits/ads/AdSource.h"
#include "engine/kits/ads/QuenzaAds.h"
#include "engine/kits/analytics/AnalyticsSender.h"

namespace ember {
namespace {

// The path at the end matters: a picture given as "/img/a.png" is resolved against the host and
// port, and this path is dropped.
const std::string kServer = "http://127.0.0.1:8080/tarvo";

// parseCreative() returns an error or nothing, and fills its last two arguments when the reply is
// good. The link and seconds may be left out; the title and image may not.
TEST(AdReplies, ACreativeIsReadStrictlyAndItsPictureAddressResolved) {
    // An image must start with one slash or be a full web address. Two slashes would name another
    // host, so that form is refused, as are other schemes and a space. The seconds must be a
    // number within limits: 5 passes, 0.1 and 31 do not. One raw string uses the delimiter j
    // because its text contains the sequence that would otherwise end it.
    const struct {
        const char* body;
        const char* error;    // a part of the error, or null for a creative
        const char* picture;  // the picture's address when read
    } cases[] = {
        {R"({"creative": {"title": "T", "image": "/img/a.png"}})", nullptr, "http://127.0.0.1:8080/img/a.png"},
        {R"({"creative": {"title": "T", "image": "https://cdn.example/a.png", "link": "https://x.example/p",
             "seconds": 5}})", nullptr, "https://cdn.example/a.png"},
        {"", "not JSON", nullptr},
        {R"({"creative": [1, 2)", "not JSON", nullptr},
        {"[]", "no \"creative\" object", nullptr},
        {R"({"creative": "ad"})", "no \"creative\" object", nullptr},
        {R"({"creative": {"image": "/a.png"}})", "no \"title\"", nullptr},
        {R"({"creative": {"title": 7, "image": "/a.png"}})", "\"title\" is not a text", nullptr},
        {R"({"creative": {"title": "T"}})", "no \"image\"", nullptr},
        {R"({"creative": {"title": "T", "image": "//evil.example/a.png"}})", "\"image\" is not", nullptr},
        {R"({"creative": {"title": "T", "image": "file:///etc/passwd"}})", "\"image\" is not", nullptr},
        {R"({"creative": {"title": "T", "image": "/a b.png"}})", "\"image\" is not", nullptr},
        {R"j({"creative": {"title": "T", "image": "/a.png", "link": "javascript:alert(1)"}})j",
         "\"link\" is not a web address", nullptr},
        {R"({"creative": {"title": "T", "image": "/a.png", "seconds": 0.1}})", "\"seconds\"", nullptr},
        {R"({"creative": {"title": "T", "image": "/a.png", "seconds": 31}})", "\"seconds\"", nullptr},
        {R"({"creative": {"title": "T", "image": "/a.png", "seconds": "5"}})", "\"seconds\"", nullptr},
    };
    for (const auto& c : cases) {
        AdCreative creative;
        std::string picture;
        const auto error = parseCreative(c.body, kServer, creative, picture);
        if (c.error) {
            ASSERT_TRUE(error) << c.body;
            EXPECT_EQ(error->kind, AdFailure::Malformed) << c.body;
            EXPECT_NE(error->message.find(c.error), std::string::npos) << error->message;
        } else {
            // The streamed message is evaluated only when the assertion fails, so an empty error
            // is not read here.
            ASSERT_FALSE(error) << c.body << ": " << error->message;
            EXPECT_EQ(picture, c.picture);
        }
    }
}

TEST(AdReplies, ATitleIsCutToOneLineOfAtMost120Characters) {
    AdCreative creative;
    std::string picture;
    // Inside the raw string the \n is a JSON escape, so the title read has a real line break,
    // which becomes a space. With the 300 letters it is 303 characters long before the cut to 120.
    const std::string body = R"({"creative": {"title": "a\nb)" + std::string(300, 'c') + R"(", "image": "/a.png"}})";
    ASSERT_FALSE(parseCreative(body, kServer, creative, picture));
    EXPECT_EQ(creative.title.size(), 120u);
    EXPECT_EQ(creative.title.substr(0, 3), "a b");
}

TEST(AdReplies, TheSecondNetworksInitReplyMustSayOk) {
    EXPECT_FALSE(quenza::parseInitReply(R"({"ok": true})"));
    EXPECT_FALSE(quenza::parseInitReply(R"({"ok": true, "region": "eu"})"));
    // Only the JSON value true counts as a yes; the number 1 and the text "true" do not. If a bad
    // reply were accepted, value_or() would give an empty text and the search would fail, naming
    // the reply.
    for (const char* bad : {"", "ok", "[true]", R"({"ok": 1})", R"({"ok": "true"})", R"({"fine": true})"})
        EXPECT_NE(quenza::parseInitReply(bad).value_or("").find("is not"), std::string::npos) << bad;
    // A plain false is a well-formed answer, so it gets its own message and not the one for an
    // unreadable reply.
    EXPECT_EQ(quenza::parseInitReply(R"({"ok": false})"), "the server refused the game");
}

TEST(AdReplies, AnAcknowledgementCountsAtMostTheBatch) {
    // The batch has 4 events, so 4 is the highest count accepted and 5 is an error. Zero is valid:
    // the server kept nothing. Fractions, numbers in quotes and a number too large for a 64-bit
    // integer are refused, not rounded or cut.
    const struct {
        const char* body;
        int count;  // -1: an error
    } cases[] = {
        {R"({"acknowledged": 4})", 4}, {R"({"acknowledged": 0})", 0}, {R"({"acknowledged": 1, "late": []})", 1},
        {R"({"acknowledged": 5})", -1}, {R"({"acknowledged": -1})", -1}, {R"({"acknowledged": 2.5})", -1},
        {R"({"acknowledged": "4"})", -1}, {"4", -1}, {"", -1}, {R"({"ack": 4})", -1},
        {R"({"acknowledged": 99999999999999999999})", -1},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(AnalyticsSender::parseAcknowledgement(c.body, 4, error), c.count) << c.body;
        // The error text and the count must agree: a text is set exactly when the result is -1, so
        // a caller may test either.
        EXPECT_EQ(error.empty(), c.count >= 0) << c.body;
    }
}

}  // namespace
}  // namespace ember
