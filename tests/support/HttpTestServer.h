#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and a free port, on plain sockets and threads, for
// tests of the web layer. Each path gets a canned reply, or a handler makes one from the
// request; a reply can also be held until the test releases it, dropped without a word,
// streamed past any sensible size, or be bytes that are not HTTP. Every connection is
// closed after one exchange.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ember::test {

class HttpTestServer {
  public:
    enum class Kind {
        Reply,      // status, headers and body at once
        Hold,       // the same, once release() is called; until then the connection waits
        Close,      // reads the request, closes without replying
        Oversized,  // status 200, then `oversizedBytes` of body as fast as the client reads
        NotHttp,    // a line that is no HTTP status line, then closes
    };
    struct Reply {
        Kind kind = Kind::Reply;
        int status = 200;
        std::string contentType = "text/plain";
        std::string body{};
        std::vector<std::pair<std::string, std::string>> headers{};
        std::size_t oversizedBytes = 0;
        bool declareLength = true;  // Oversized: send Content-Length, or end the body by closing
    };
    struct Received {
        std::string method;
        std::string target;  // path and query
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The first header of that name (case-insensitive), or "".
        std::string header(const std::string& name) const;
    };

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& pathAndQuery) const;
    // Paths without a route get the handler's reply, or 404 without one.
    void route(const std::string& path, Reply reply);
    // Runs on the server's threads, one call per request, with nothing of the server locked.
    using Handler = std::function<Reply(const Received&)>;
    void setHandler(Handler handler);
    // Held replies go out, and later ones are not held.
    void release();

    // Block until that many requests have been read or connections hung up by the client
    // while the server was holding or streaming. False after a guard of 30 s: a hang, not a
    // measurement.
    bool waitForRequests(int n);
    bool waitForHangUps(int n);

    int connections() const { return connections_; }
    int hangUps() const;
    // Body bytes of Oversized replies that reached the socket.
    std::size_t streamedBytes() const { return streamed_; }
    std::vector<Received> received() const;

    // A port on 127.0.0.1 nobody listens on.
    static int unusedPort();

  private:
    void acceptLoop();
    void serve(int fd);
    bool waitFor(const std::function<bool()>& condition);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> released_{false};
    std::atomic<int> connections_{0};
    std::atomic<std::size_t> streamed_{0};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Reply> routes_;
    Handler handler_;
    std::vector<Received> received_;
    int hangUps_ = 0;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace ember::test
