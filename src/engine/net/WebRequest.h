#pragma once
// What a web request sends and what comes back: plain values, copied to the worker thread
// and back. The limits on each line are checked before anything is sent; a request outside
// them fails with WebError::BadRequest and never connects.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ember {

enum class WebMethod { Get, Post };

struct WebOptions {
    double connectTimeout = 10;           // seconds to connect (TCP and TLS); > 0, at most 60
    double totalTimeout = 30;             // seconds for the whole exchange; > 0, at most 600
    std::size_t maxReplyBytes = 1 << 20;  // reply body bytes; 1 .. 64 MiB; larger replies fail
    int maxRedirects = 3;                 // redirects followed, to http or https only; 0 .. 10
    // Extra request headers, at most 32: names are tokens (no spaces or ':'), values have no
    // line breaks. Content-Type comes from the request, not from here.
    std::vector<std::pair<std::string, std::string>> headers;
};

struct WebRequest {
    WebMethod method = WebMethod::Get;
    std::string url;          // http:// or https:// only; anything else is refused unsent
    std::string body;         // POST only
    std::string contentType;  // POST only; required with a body ("application/json", ...)
    WebOptions options;

    static WebRequest get(std::string url, WebOptions options = {});
    static WebRequest post(std::string url, std::string body, std::string contentType,
                           WebOptions options = {});
};

enum class WebError {
    None,         // a reply arrived (any HTTP status)
    BadAddress,   // not an http or https address, or a redirect to one that is not
    Unreachable,  // refused, no route, name not found, TLS failed
    TimedOut,     // connect or total timeout
    TooLarge,     // the reply body passed maxReplyBytes; the transfer was aborted there
    Malformed,    // not HTTP, closed without a reply, too many redirects
    Cancelled,    // cancelled by its handle, or its owner went away
    BadRequest,   // options, headers or body outside the limits above
};

const char* webErrorName(WebError error);

struct WebResult {
    int status = 0;           // HTTP status of the last reply; 0 when none arrived
    std::string body;         // empty unless error is None
    std::string contentType;  // as the server sent it; may be empty
    WebError error = WebError::None;
    std::string message;  // short and free of the address; empty when error is None

    // A reply with a 2xx status.
    bool ok() const { return error == WebError::None && status >= 200 && status < 300; }
};

// Why the request cannot be sent as it is, or nothing.
std::optional<WebResult> refusal(const WebRequest& request);

}  // namespace ember
