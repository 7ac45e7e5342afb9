// Web replies: the input is everything a server on 127.0.0.1 sends back to a GET, then it
// hangs up. Whatever it is, the request ends in one result of the web layer's kinds: a
// reply within the size limit, or one error with a message and no body.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine/net/WebWorker.h"
#include "fuzz/Fuzz.h"

namespace {

using namespace ember;

// A listening socket on 127.0.0.1 and a free port, for the life of the process.
struct Listener {
    int fd = -1;
    int port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            fuzz::fault("no listening socket on 127.0.0.1");
        port = ntohs(a.sin_port);
    }
};

bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

// One exchange: the request read to its blank line, the reply written, the line hung up.
void serveOnce(int listener, std::string_view reply) {
    if (!readable(listener, 5000)) return;
    const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && readable(c, 5000)) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    for (std::size_t sent = 0; sent < reply.size();) {
        const ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client gave up, as for a reply too large
        sent += static_cast<std::size_t>(n);
    }
    ::close(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Listener listener;
    static WebWorker worker;
    static std::uint64_t next = 0;
    const std::uint64_t id = ++next;

    WebOptions options;
    options.maxReplyBytes = 4096;
    // A redirect would leave this machine.
    options.maxRedirects = 0;
    options.totalTimeout = 10;
    options.headers = {{"Connection", "close"}};
    std::thread server(serveOnce, listener.fd, fuzz::text(data, size));
    worker.submit(id, WebRequest::get("http://127.0.0.1:" + std::to_string(listener.port) + "/reply", options));
    WebResult result;
    bool done = false;
    for (const auto start = std::chrono::steady_clock::now(); !done;) {
        for (WebWorker::Finished& f : worker.takeFinished())
            if (f.id == id) {
                result = std::move(f.result);
                done = true;
            }
        if (!done && std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
            fuzz::fault("no result within 20 s");
        if (!done) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    server.join();

    if (result.error == WebError::None) {
        if (result.body.size() > options.maxReplyBytes) fuzz::fault("a body past the limit");
        if (result.status < 100 || result.status > 999) fuzz::fault("a reply without a status: " + std::to_string(result.status));
        if (!result.message.empty()) fuzz::fault("a reply with an error message");
    } else {
        if (!result.body.empty()) fuzz::fault("a failure with a body");
        if (result.message.empty()) fuzz::fault("a failure without a message");
        if (result.error == WebError::Cancelled || result.error == WebError::BadRequest ||
            result.error == WebError::BadAddress)
            fuzz::fault(std::string("a reply taken for ") + webErrorName(result.error));
    }
    return 0;
}
