/*
 * Builds web requests, names their errors and decides whether a request may be sent at all.
 * WebRequests::send calls refusal() on the main thread before it hands anything to the worker, so
 * a refused request costs no transfer. The result it returns is then delivered like a real reply.
 * All functions here work only on their arguments and share no state.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Application.h"

namespace ember {

// Leaves method, body and contentType at their defaults, which is the only form refusal() accepts
// for a GET.
WebRequest WebRequest::get(std::string url, WebOptions options) {
    WebRequest r;
    r.url = std::move(url);
    r.options = std::move(options);
    return r;
}

WebRequest WebRequest::post(std::string url, std::string body, std::string contentType,
                            WebOptions options) {
    WebRequest r;
    r.method = WebMethod::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.options = std::move(options);
    return r;
}

const char* webErrorName(WebError error) {
    switch (error) {
        case WebError::None:
            return "none";
        case WebError::BadAddress:
            return "bad address";
        case WebError::Unreachable:
            return "unreachable";
        case WebError::TimedOut:
            return "timed out";
        case WebError::TooLarge:
            return "reply too large";
        case WebError::Malformed:
            return "malformed reply";
        case WebError::Cancelled:
            return "cancelled";
        case WebError::BadRequest:
            return "bad request";
    }
    // Reached only by a value outside the enum, as every enumerator has its case above.
    return "?";
}

namespace {

// 64 shifted by 20 is 67108864 bytes. The messages in refusal() spell out this limit and the next
// by hand, so change them together.
constexpr std::size_t kMaxReplyLimit = std::size_t{64} << 20;
constexpr std::size_t kMaxHeaders = 32;

// Passes "X-Trace" but not "X Trace", "X:" or an empty name, so a name cannot break the "name:
// value" line the worker builds.
bool isToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A line break would end the header early and start another; a NUL would cut it short at c_str().
// Empty passes.
bool isHeaderValue(std::string_view s) {
    for (char c : s)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

WebResult failed(WebError error, std::string message) {
    WebResult r;
    r.error = error;
    r.message = std::move(message);
    return r;
}

}  // namespace

// Checks run in order and the first failure is the one reported.
std::optional<WebResult> refusal(const WebRequest& request) {
    if (!isWebAddress(request.url))
        return failed(WebError::BadAddress, "only http:// and https:// addresses are fetched");
    const WebOptions& o = request.options;
    // Negated comparisons so that NaN fails them too.
    if (!(o.connectTimeout > 0 && o.connectTimeout <= 60))
        return failed(WebError::BadRequest, "connect timeout must be over 0 and at most 60 s");
    if (!(o.totalTimeout > 0 && o.totalTimeout <= 600))
        return failed(WebError::BadRequest, "total timeout must be over 0 and at most 600 s");
    // Zero must not pass: libcurl takes a maximum file size of 0 as no limit.
    if (o.maxReplyBytes < 1 || o.maxReplyBytes > kMaxReplyLimit)
        return failed(WebError::BadRequest, "maximum reply size must be 1 byte to 64 MiB");
    // Zero turns following off in the worker; libcurl would read -1 as unlimited.
    if (o.maxRedirects < 0 || o.maxRedirects > 10)
        return failed(WebError::BadRequest, "maximum redirects must be 0 to 10");
    if (o.headers.size() > kMaxHeaders)
        return failed(WebError::BadRequest, "at most 32 extra headers");
    for (const auto& [name, value] : o.headers) {
        if (!isToken(name))
            return failed(WebError::BadRequest, "header name \"" + name + "\" is not a token");
        // The layer writes these itself from the request.
        if (sameName(name, "Content-Type") || sameName(name, "Content-Length"))
            return failed(WebError::BadRequest,
                          "header " + name + " comes from the request itself");
        if (!isHeaderValue(value))
            return failed(WebError::BadRequest,
                          "header " + name + " has a line break in its value");
    }
    if (request.method == WebMethod::Get && (!request.body.empty() || !request.contentType.empty()))
        return failed(WebError::BadRequest, "a GET request has no body or content type");
    if (request.method == WebMethod::Post) {
        // An empty body may go without a content type.
        if (!request.body.empty() && request.contentType.empty())
            return failed(WebError::BadRequest, "a POST body needs a content type");
        if (!isHeaderValue(request.contentType))
            return failed(WebError::BadRequest, "the content type has a line break");
    }
    return std::nullopt;
}

}  // namespace ember
