// What may be sent and what logs show of an address; no network here.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/net/WebRequest.h"

namespace ember {
namespace {

TEST(AddressForLog, DropsCredentialsQueryAndFragment) {
    const struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"https://user:secret@ads.example/v1/ad?key=123&id=abc#top", "https://ads.example/v1/ad"},
        {"http://127.0.0.1:8080/a/b?token=x", "http://127.0.0.1:8080/a/b"},
        {"http://host", "http://host"},
        {"http://host?k=v", "http://host"},
        {"http://host/p@q?x=1", "http://host/p@q"},  // an @ in the path is no user name
        {"not an address?key=1", "not an address"},
    };
    for (const auto& c : cases) EXPECT_EQ(addressForLog(c.url), c.logged) << c.url;
}

TEST(Refusal, OptionsOutsideTheirLimitsAreBadRequests) {
    auto with = [](auto change) {
        WebRequest r = WebRequest::get("http://127.0.0.1/x");
        change(r);
        return r;
    };
    const struct {
        const char* what;
        WebRequest request;
    } cases[] = {
        {"no connect time", with([](WebRequest& r) { r.options.connectTimeout = 0; })},
        {"NaN connect time", with([](WebRequest& r) { r.options.connectTimeout = std::nan(""); })},
        {"total time over 600 s", with([](WebRequest& r) { r.options.totalTimeout = 601; })},
        {"no reply bytes", with([](WebRequest& r) { r.options.maxReplyBytes = 0; })},
        {"reply cap over 64 MiB",
         with([](WebRequest& r) { r.options.maxReplyBytes = (64u << 20) + 1; })},
        {"11 redirects", with([](WebRequest& r) { r.options.maxRedirects = 11; })},
        {"header name with a space", with([](WebRequest& r) {
             r.options.headers = {{"Bad Name", "1"}};
         })},
        {"header injection", with([](WebRequest& r) {
             r.options.headers = {{"X-A", "1\r\nX-B: 2"}};
         })},
        {"content type as a header", with([](WebRequest& r) {
             r.options.headers = {{"content-type", "a/b"}};
         })},
        {"33 headers", with([](WebRequest& r) {
             r.options.headers.assign(33, {"X-A", "1"});
         })},
        {"GET with a body", with([](WebRequest& r) { r.body = "x"; })},
        {"POST body without a type", WebRequest::post("http://127.0.0.1/x", "{}", "")},
    };
    for (const auto& c : cases) {
        auto refused = refusal(c.request);
        ASSERT_TRUE(refused) << c.what;
        EXPECT_EQ(refused->error, WebError::BadRequest) << c.what;
        EXPECT_FALSE(refused->message.empty()) << c.what;
    }
    EXPECT_FALSE(refusal(WebRequest::post("https://127.0.0.1/x", "", "")));
    EXPECT_FALSE(refusal(with([](WebRequest& r) {
        r.options.headers = {{"X-Game", "embercity"}};
    })));
}

}  // namespace
}  // namespace ember
