/*
 * Accepts connections on one thread and serves each on a worker thread of its own: read one
 * request, choose a reply by route or handler, record the request, then send, hold, stream or
 * drop. mutex_ guards the routes, the handler, the recorded requests, the hang-up count and the
 * worker list; changed_ wakes tests that wait on the recorded requests or hang-ups. The waits on
 * sockets are short polls that look at stopping_ again after each timeout, which lets the
 * destructor join the threads even when a client stays silent.
 */
#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace ember::test {
namespace {

// Short, so that stopping and releasing are noticed; never part of what a test measures.
constexpr int kPollMs = 10;

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Port 0 lets the kernel pick a free port, and getsockname then writes the chosen one into
// `address`, in network byte order. The caller owns the returned socket, which is bound but not
// yet listening.
int boundSocket(sockaddr_in& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("test server: no socket");
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t len = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), len) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("test server: cannot bind 127.0.0.1");
    }
    return fd;
}

}  // namespace

std::string HttpTestServer::Received::header(const std::string& name) const {
    // Both names are lowered for the comparison, so "Content-Type" finds "content-type"; the
    // stored headers keep the client's spelling and order.
    for (const auto& [n, v] : headers)
        if (lower(n) == lower(name)) return v;
    return {};
}

HttpTestServer::HttpTestServer() {
    sockaddr_in address;
    listener_ = boundSocket(address);
    if (::listen(listener_, 16) != 0) {
        ::close(listener_);
        throw std::runtime_error("test server: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because acceptLoop uses listener_ at once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// The order matters: stopping_ ends the loops, and joining the acceptor first means workers_ can
// no longer grow while it is walked without the lock. A handler still running has to return before
// its worker can be joined.
HttpTestServer::~HttpTestServer() {
    stopping_ = true;
    acceptor_.join();
    // The acceptor has stopped adding workers.
    for (std::thread& t : workers_) t.join();
    ::close(listener_);
}

int HttpTestServer::unusedPort() {
    sockaddr_in address;
    // The socket never listens and is closed before the number is returned; it serves only to have
    // the kernel choose a port.
    const int fd = boundSocket(address);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string HttpTestServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

void HttpTestServer::route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
}

void HttpTestServer::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void HttpTestServer::release() {
    released_ = true;
}

bool HttpTestServer::waitFor(const std::function<bool()>& condition) {
    std::unique_lock lock(mutex_);
    // The condition runs with mutex_ held, so it reads received_ and hangUps_ directly; calling
    // received() or hangUps() from it would lock the same mutex twice.
    return changed_.wait_for(lock, std::chrono::seconds(30), condition);
}

bool HttpTestServer::waitForRequests(int n) {
    return waitFor([&] { return static_cast<int>(received_.size()) >= n; });
}

bool HttpTestServer::waitForHangUps(int n) {
    return waitFor([&] { return hangUps_ >= n; });
}

int HttpTestServer::hangUps() const {
    std::lock_guard lock(mutex_);
    return hangUps_;
}

std::vector<HttpTestServer::Received> HttpTestServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void HttpTestServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // A timeout returns 0 and leads back to the check of stopping_, so a blocking accept never
        // delays the destructor.
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted on accept, so a connection that never sends a full request still shows in
        // connections() but not in received().
        ++connections_;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

namespace {

enum class Io { Ok, HungUp, Stopped };

// Waits for `events` on the socket while the server runs.
Io await(int fd, short events, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, kPollMs);
        if (n < 0) return Io::HungUp;
        if (n == 0) continue;
        // POLLHUP alone still gives Ok: the recv or send that follows then finds out about the
        // closed peer itself.
        if (p.revents & (POLLERR | POLLNVAL)) return Io::HungUp;
        return Io::Ok;
    }
    return Io::Stopped;
}

Io sendAll(int fd, std::string_view data, const std::atomic<bool>& stopping) {
    while (!data.empty()) {
        if (Io io = await(fd, POLLOUT, stopping); io != Io::Ok) return io;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process. MSG_DONTWAIT keeps a full socket buffer from blocking
        // here, so waiting happens only in await, where stopping is noticed.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return Io::HungUp;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return Io::Ok;
}

// One request: its head and a body of Content-Length bytes. False if the client went first.
bool readRequest(int fd, HttpTestServer::Received& out, const std::atomic<bool>& stopping) {
    std::string data;
    std::size_t headEnd;
    // Appends what one recv delivers to `data`; false on a closed connection, an error or a
    // stopping server.
    auto more = [&] {
        if (await(fd, POLLIN, stopping) != Io::Ok) return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!more()) return false;
    const std::string head = data.substr(0, headEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4: "/a?x=1".
    const std::size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
    out.method = requestLine.substr(0, sp1);
    out.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t length = 0;
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        const std::size_t start = lineEnd + 2;
        // lineEnd moves to the end of this header line. The last line has no CRLF left in `head`,
        // so it takes the rest and npos ends the loop.
        lineEnd = head.find("\r\n", start);
        const std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        out.headers.emplace_back(line.substr(0, colon), value);
        if (lower(line.substr(0, colon)) == "content-length") length = std::stoul(value);
    }
    // Body bytes may have arrived together with the head; they start after the 4 bytes of the
    // blank line.
    out.body = data.substr(headEnd + 4);
    while (out.body.size() < length) {
        // more() appends to `data`, so the bytes from the old size onwards are the new part of the
        // body.
        const std::size_t before = data.size();
        if (!more()) return false;
        out.body += data.substr(before);
    }
    return true;
}

// Leaves out the blank line that ends the head, so that a caller can still add a header. A null
// `lengthOf` omits Content-Length.
std::string head(const HttpTestServer::Reply& r, const std::string* lengthOf) {
    std::string h = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    if (!r.contentType.empty()) h += "Content-Type: " + r.contentType + "\r\n";
    for (const auto& [name, value] : r.headers) h += name + ": " + value + "\r\n";
    if (lengthOf) h += "Content-Length: " + std::to_string(lengthOf->size()) + "\r\n";
    return h + "Connection: close\r\n";
}

}  // namespace

void HttpTestServer::serve(int fd) {
    Received request;
    if (!readRequest(fd, request, stopping_)) return;
    Reply reply;
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Routes match without the query: "/a?x=1" looks up "/a". Without a '?', find gives npos
        // and the whole target is used.
        const std::string path = request.target.substr(0, request.target.find('?'));
        auto it = routes_.find(path);
        if (it != routes_.end()) {
            reply = it->second;
        } else if (handler_) {
            // Copied under the lock and called after it is released, so a handler may itself call
            // route() or received().
            handler = handler_;
        } else {
            reply.status = 404;
            reply.body = "no route " + path;
        }
    }
    if (handler) reply = handler(request);
    {
        std::lock_guard lock(mutex_);
        // Recorded after the handler has returned, since the move empties `request`, but before
        // any reply goes out: a test can wait for a request whose reply is still held.
        received_.push_back(std::move(request));
    }
    changed_.notify_all();
    auto hungUp = [&] {
        {
            std::lock_guard lock(mutex_);
            ++hangUps_;
        }
        changed_.notify_all();
    };

    switch (reply.kind) {
        case Kind::Close:
            return;
        case Kind::NotHttp:
            sendAll(fd, "hello, this is no web server\r\n\r\n", stopping_);
            return;
        case Kind::Hold:
            while (!released_ && !stopping_) {
                // Readable while held means the client closed (it sends nothing more).
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, kPollMs) > 0) {
                    char c;
                    // 0 means the client closed and a negative result an error such as a reset;
                    // either counts as a hang-up and no reply is sent.
                    if (::recv(fd, &c, 1, MSG_DONTWAIT) <= 0) return hungUp();
                }
            }
            [[fallthrough]];
        case Kind::Reply:
            // The result is dropped: a client that leaves during an ordinary reply is not counted
            // in hangUps_.
            sendAll(fd, head(reply, &reply.body) + "\r\n" + reply.body, stopping_);
            return;
        case Kind::Oversized: {
            std::string h = head(reply, nullptr);
            if (reply.declareLength)
                h += "Content-Length: " + std::to_string(reply.oversizedBytes) + "\r\n";
            if (sendAll(fd, h + "\r\n", stopping_) != Io::Ok) return hungUp();
            const std::string chunk(64 * 1024, 'x');
            // Sends full chunks and then the rest: 150000 bytes go out as 65536, 65536 and 18928.
            for (std::size_t left = reply.oversizedBytes; left > 0;) {
                const std::size_t n = std::min(left, chunk.size());
                if (sendAll(fd, std::string_view(chunk).substr(0, n), stopping_) != Io::Ok)
                    return hungUp();
                // Added only once the whole chunk has been handed to the socket, so a chunk cut
                // short does not count.
                streamed_ += n;
                left -= n;
            }
            return;
        }
    }
}

}  // namespace ember::test
