/*
 * Reads data files into JSON documents and turns what is wrong with them into a LoadError that
 * names the file. readJsonFile takes the bytes from readDataFile, which bounds their number, and
 * gives them to parseJson, where the parser drives a StrictBuilder event by event. The builder
 * keeps a stack of open containers and, on the first fault, stores a message and returns false,
 * which stops the parser. quote and excerpt keep foreign text short and printable inside messages.
 */
#include "engine/core/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace ember {
namespace {

using nlohmann::json;

std::string errnoText(int code) {
    return std::generic_category().message(code);
}

// Closes the descriptor on every way out, exceptions included. It cannot be copied, since two
// owners would close the same number twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Builds the document from the parser's events, refusing what nlohmann would let through
// (a repeated key keeps its last value there) and what would cost the stack.
class StrictBuilder {
  public:
    // Keeps a view only, so the text must outlive the builder; where() counts lines in it.
    explicit StrictBuilder(std::string_view text) : text_(text) {}

    json& result() { return root_; }
    const std::string& error() const { return error_; }

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
    bool string(json::string_t& v) { return put(std::move(v)); }
    bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }

    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json::string_t& k) {
        Level& l = levels_.back();
        // An earlier member of the same name is already in the node, because place() creates it
        // when its value arrives. The new key is stored only after this check.
        if (l.node->contains(k)) {
            const std::string where = path();
            error_ = (where.empty() ? "" : where + ": ") + "key " + quote(k) +
                     " appears twice in one object";
            return false;
        }
        l.key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const json::exception& e) {
        if (e.id == 406) {  // a number beyond a double
            // The position is just past the token: in [1, 1e999] it is 9 and the token has 5
            // characters, so the number starts at offset 4, which is column 5.
            const std::size_t start =
                position >= lastToken.size() ? position - lastToken.size() : 0;
            error_ =
                where(start) + ": number " + quote(lastToken) + " is beyond the range of a double";
            return false;
        }
        // "[json.exception.parse_error.101] parse error at line 1, column 4: ...; last read: '...'"
        std::string what = e.what();
        // Drops the bracketed exception name, and below quotes the last token anew so that its
        // length and control characters are kept in check.
        if (auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
        if (auto at = what.find("; last read: "); at != std::string::npos)
            what = what.substr(0, at) + "; last read: " + quote(lastToken);
        error_ = "not valid JSON: " + what;
        return false;
    }

  private:
    struct Level {
        json* node;
        std::string key;  // of the member being read, in an object
    };

    // Stores a value where the innermost open container expects it and returns its address there:
    // as the root, at the end of a list, or under the key that key() noted last.
    json* place(json value) {
        if (levels_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Level& l = levels_.back();
        if (l.node->is_array()) {
            l.node->push_back(std::move(value));
            return &l.node->back();
        }
        json& slot = (*l.node)[l.key];
        slot = std::move(value);
        return &slot;
    }
    bool put(json value) {
        place(std::move(value));
        return true;
    }
    bool open(json container) {
        // Checked before anything is placed: with kMaxJsonDepth containers open, one more is
        // refused.
        if (levels_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            error_ =
                "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        // Parents are never touched while a child is open, so the pointer stays valid.
        levels_.push_back({place(std::move(container)), {}});
        return true;
    }
    bool close() {
        levels_.pop_back();
        return true;
    }

    // Key path of the innermost open object or list, as "buttons.A.keys[0]".
    std::string path() const {
        std::string p;
        // The innermost level is left out, because it is the container being named; its parents'
        // keys and indexes lead to it.
        for (std::size_t i = 0; i + 1 < levels_.size(); ++i) {
            const Level& l = levels_[i];
            if (l.node->is_array()) {
                // The open child has already been appended, so it is the last element and its
                // index is the size less one.
                p.append("[").append(std::to_string(l.node->size() - 1)).append("]");
            } else {
                if (!p.empty()) p.append(".");
                p.append(l.key);
            }
        }
        return p;
    }

    // Line and column (from 1) of the character at `offset`.
    std::string where(std::size_t offset) const {
        const std::string_view before = text_.substr(0, std::min(offset, text_.size()));
        const std::size_t line =
            1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column =
            1 +
            (lineStart == std::string_view::npos ? before.size() : before.size() - lineStart - 1);
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    std::string_view text_;
    json root_;
    // Innermost last. The nodes point into root_, which must stay in place until parsing ends.
    std::vector<Level> levels_;
    std::string error_;
};

}  // namespace

// Cuts by bytes, and text[cut] is the first byte left out. If that is a continuation byte, the cut
// moves back to the start of its character, which is then left out whole. Control characters
// become '?', so a message stays on one line.
std::string quote(std::string_view text) {
    std::size_t cut = text.size();
    if (cut > kQuotedChars) {
        cut = kQuotedChars;
        // Not in the middle of a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out = "\"";
    for (char c : text.substr(0, cut)) {
        const auto u = static_cast<unsigned char>(c);
        out += u < 0x20 || u == 0x7f ? '?' : c;
    }
    if (cut < text.size()) out += "...";
    return out + "\"";
}

std::string excerpt(const nlohmann::json& value) {
    if (value.is_string()) return quote(value.get_ref<const std::string&>());
    // Other values go through quote() for the same cut and clean-up, and then lose the outer
    // quotation marks: [1,2] comes out as [1,2].
    const std::string cut = quote(value.dump());
    return cut.substr(1, cut.size() - 2);
}

std::string readDataFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    const std::string name = file.string();
    // Non-blocking, so that a pipe without a writer is refused instead of waited on.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) throw LoadError(name + ": cannot be read (" + errnoText(errno) + ")");
    struct stat st {};
    // Asks the open descriptor, not the path, so the file examined is the one that is read.
    if (::fstat(fd.get(), &st) != 0)
        throw LoadError(name + ": cannot be read (" + errnoText(errno) + ")");
    if (S_ISDIR(st.st_mode)) throw LoadError(name + ": is a folder, not a file");
    if (!S_ISREG(st.st_mode)) throw LoadError(name + ": is not a regular file");
    const std::string tooLarge =
        name + ": is larger than the limit of " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) throw LoadError(tooLarge);

    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t used = 0;
    // With a limit of 10 and a file of 10 bytes, the buffer becomes 11, the first read can bring
    // 10 and the next returns 0, which ends the loop. If the file has grown, the eleventh byte
    // fills the buffer and the file is refused.
    for (;;) {
        // One byte more than the limit allows, to see a file that grew since fstat.
        if (bytes.size() - used < 4096)
            bytes.resize(std::min<std::uintmax_t>(maxBytes + 1, used + 65536));
        if (used == bytes.size()) throw LoadError(tooLarge);
        const ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        // A signal interrupted the read before it delivered anything, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw LoadError(name + ": cannot be read (" + errnoText(errno) + ")");
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    // Cuts off the unused zero bytes, which the parser would otherwise see as text after the
    // document.
    bytes.resize(used);
    return bytes;
}

nlohmann::json parseJson(std::string_view text, const std::string& label) {
    StrictBuilder builder(text);
    // False comes from a builder callback that refused or from a syntax error, and both have set
    // error() by then.
    if (!json::sax_parse(text, &builder)) throw LoadError(label + ": " + builder.error());
    return std::move(builder.result());
}

nlohmann::json readJsonFile(const std::filesystem::path& file) {
    return parseJson(readDataFile(file), file.string());
}

// Stops at the first unknown key. A value that is not an object passes, so its type has to be
// checked elsewhere. With label a.json, path buttons and known keys A and B, a key C gives:
// a.json: buttons: unknown key "C" (known: A, B).
void refuseUnknownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                       const std::string& label, const std::string& path) {
    if (!object.is_object()) return;
    for (const auto& [key, _] : object.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        std::string names;
        for (std::string_view k : known) names += (names.empty() ? "" : ", ") + std::string(k);
        throw LoadError(label + ": " + (path.empty() ? "" : path + ": ") + "unknown key " +
                        quote(key) + " (known: " + names + ")");
    }
}

}  // namespace ember
