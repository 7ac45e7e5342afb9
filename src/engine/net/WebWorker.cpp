#include "engine/net/WebWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/core/Application.h"

namespace ember {
namespace {

// libcurl's global state, set up while any worker lives. Worlds come and go (tests make
// many), so it is counted rather than left to the end of the process.
std::mutex gLibraryMutex;
int gLibraryUsers = 0;

struct CurlLibrary {
    bool ready = false;
    CurlLibrary() {
        std::lock_guard lock(gLibraryMutex);
        if (gLibraryUsers == 0 && curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return;
        ++gLibraryUsers;
        ready = true;
    }
    ~CurlLibrary() {
        if (!ready) return;
        std::lock_guard lock(gLibraryMutex);
        if (--gLibraryUsers == 0) curl_global_cleanup();
    }
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
};

long milliseconds(double seconds) {
    return std::max(1L, std::lround(seconds * 1000));
}

WebResult failure(WebError error, std::string message) {
    WebResult r;
    r.error = error;
    r.message = std::move(message);
    return r;
}

// One transfer, owned by the worker thread.
struct Transfer {
    std::uint64_t id = 0;
    WebRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string reply;
    bool tooLarge = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

// The cap is checked before the bytes are kept, so nothing past it is ever buffered;
// returning short makes libcurl abort the transfer.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (n > t.request.options.maxReplyBytes - t.reply.size()) {
        t.tooLarge = true;
        return 0;
    }
    t.reply.append(data, n);
    return n;
}

bool addHeader(Transfer& t, const std::string& line) {
    curl_slist* more = curl_slist_append(t.headers, line.c_str());
    if (!more) return false;
    t.headers = more;
    return true;
}

// Sets up the easy handle; false if libcurl refused any of it.
bool configure(Transfer& t) {
    const WebRequest& r = t.request;
    const WebOptions& o = r.options;
    CURL* e = t.easy;
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(e, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, r.url.c_str());
    // Our own check passed already; libcurl enforces the same, for redirects too.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
    // Otherwise name look-ups time out with SIGALRM, which no other thread of the game expects.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, milliseconds(o.connectTimeout));
    set(CURLOPT_TIMEOUT_MS, milliseconds(o.totalTimeout));
    // Refuses a declared length at once; receive() catches replies that declare none.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxReplyBytes));
    set(CURLOPT_HTTP09_ALLOWED, 0L);
    set(CURLOPT_USERAGENT, "embercity");
    set(CURLOPT_WRITEFUNCTION, &receive);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    for (const auto& [name, value] : o.headers) ok = ok && addHeader(t, name + ": " + value);
    if (r.method == WebMethod::Post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        set(CURLOPT_POSTFIELDS, r.body.c_str());
        if (!r.contentType.empty()) ok = ok && addHeader(t, "Content-Type: " + r.contentType);
        // Servers that do not answer "100 Continue" would cost a second per post.
        ok = ok && addHeader(t, "Expect:");
    }
    set(CURLOPT_HTTPHEADER, t.headers);
    return ok;
}

WebResult resultOf(CURLcode code, Transfer& t) {
    WebResult r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    const char* type = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        r.contentType = type;
    if (code == CURLE_OK && status >= 100 && status <= 999) {
        r.body = std::move(t.reply);
        return r;
    }
    if (code == CURLE_OK) {
        // libcurl lets some status lines through without a three-digit code it can read.
        r.error = WebError::Malformed;
        r.message = "the reply has no HTTP status";
        return r;
    }
    // libcurl's messages for codes never carry the address (its error buffer would).
    r.message = curl_easy_strerror(code);
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL: {
            // Either a redirect to another scheme or a reply that is not HTTP at all.
            const char* at = nullptr;
            curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &at);
            if (at && !isWebAddress(at)) {
                r.error = WebError::BadAddress;
                r.message = "redirected to an address that is not http or https";
            } else {
                r.error = WebError::Malformed;
                r.message = "the reply is not HTTP";
            }
            break;
        }
        case CURLE_URL_MALFORMAT:
            r.error = WebError::BadAddress;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            r.error = WebError::TimedOut;
            break;
        case CURLE_FILESIZE_EXCEEDED:
            r.error = WebError::TooLarge;
            break;
        case CURLE_WRITE_ERROR:
            r.error = t.tooLarge ? WebError::TooLarge : WebError::Malformed;
            break;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_TOO_MANY_REDIRECTS:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
            r.error = WebError::Malformed;
            break;
        default:
            r.error = WebError::Unreachable;
            break;
    }
    if (r.error == WebError::TooLarge)
        r.message = "the reply is larger than " + std::to_string(t.request.options.maxReplyBytes) +
                    " bytes";
    return r;
}

}  // namespace

struct WebWorker::Impl {
    CurlLibrary library;  // first: torn down last
    CURLM* multi = nullptr;

    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, WebRequest>> incoming;
    std::vector<std::uint64_t> cancels;
    std::vector<Finished> finished;
    bool stopping = false;

    // Worker thread only.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> running;

    std::thread thread;  // last: starts once everything above exists

    Impl() {
        if (library.ready) multi = curl_multi_init();
        if (multi) thread = std::thread([this] { run(); });
    }
    ~Impl() {
        if (thread.joinable()) {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            curl_multi_wakeup(multi);
            thread.join();
        }
        if (multi) curl_multi_cleanup(multi);
    }

    void finish(std::uint64_t id, WebResult result) {
        std::lock_guard lock(mutex);
        finished.push_back({id, std::move(result)});
    }

    void start(std::uint64_t id, WebRequest request) {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->request = std::move(request);
        t->easy = curl_easy_init();
        if (!t->easy || !configure(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
            finish(id, failure(WebError::Unreachable, "libcurl could not set up the transfer"));
            return;
        }
        running.emplace(id, std::move(t));
    }

    void drop(std::uint64_t id) {
        auto it = running.find(id);
        if (it == running.end()) return;
        curl_multi_remove_handle(multi, it->second->easy);
        running.erase(it);
    }

    void collect() {
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            void* p = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &p);
            auto& t = *static_cast<Transfer*>(p);
            const std::uint64_t id = t.id;
            WebResult r = resultOf(m->data.result, t);
            drop(id);
            finish(id, std::move(r));
        }
    }

    void run() {
        for (;;) {
            std::vector<std::pair<std::uint64_t, WebRequest>> in;
            std::vector<std::uint64_t> out;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                in.swap(incoming);
                out.swap(cancels);
            }
            for (auto& [id, request] : in) start(id, std::move(request));
            for (std::uint64_t id : out) drop(id);
            int active = 0;
            curl_multi_perform(multi, &active);
            collect();
            // Wakes for sockets, libcurl's own timers, or curl_multi_wakeup from submit,
            // cancel and the destructor; the second is only a backstop.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        while (!running.empty()) drop(running.begin()->first);
    }
};

WebWorker::WebWorker() : impl_(std::make_unique<Impl>()) {}

WebWorker::~WebWorker() = default;

void WebWorker::submit(std::uint64_t id, WebRequest request) {
    if (!impl_->thread.joinable()) {
        impl_->finish(id, failure(WebError::Unreachable, "libcurl could not be started"));
        return;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.emplace_back(id, std::move(request));
    }
    curl_multi_wakeup(impl_->multi);
}

void WebWorker::cancel(std::uint64_t id) {
    if (!impl_->thread.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->cancels.push_back(id);
    }
    curl_multi_wakeup(impl_->multi);
}

std::vector<WebWorker::Finished> WebWorker::takeFinished() {
    std::lock_guard lock(impl_->mutex);
    return std::exchange(impl_->finished, {});
}

}  // namespace ember
