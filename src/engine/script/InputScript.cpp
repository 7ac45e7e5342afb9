/*
 * Parses a text of timed commands into steps and plays them into Input as the run's clock
 * advances. The constructor checks the whole text, so a script that exists has no bad line left to
 * meet during play. Steps are kept in time order, and next_ marks the first one not yet issued. At
 * each poll, what has run out is released first, then the steps now due are issued; buttons_,
 * keys_ and axes_ remember what is still held and until when.
 */
#include "engine/script/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/JsonFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace ember {
namespace {

// Scheduled times and frame times are sums of binary fractions: allow for rounding.
constexpr double kSlack = 1e-9;

// Carriage return counts as space so that files with Windows line ends parse the same; the newline
// is already cut off by the line loop.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A # at the start of the line or after a space starts a comment.
std::string_view stripComment(std::string_view line) {
    // A # inside a word is kept, so an object path such as Canvas/Item#2 survives.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

// The tokens are views into s, not copies; the click command relies on this to find its place in
// the line.
std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        std::size_t j = i;
        while (j < s.size() && !isSpace(s[j])) ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Tokens are joined by one space whatever stood between them, so a name typed with extra spaces
// still matches the known one.
std::string join(const std::vector<std::string_view>& t, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += ' ';
        out += t[i];
    }
    return out;
}

std::string list(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// How many tokens from `from` on make the longest of `names`; 0 if none does. Names have
// few words, so a long line costs no more than a short one.
std::size_t knownPrefix(const std::vector<std::string_view>& t, std::size_t from,
                        const std::vector<std::string>& names) {
    std::size_t words = 0;
    for (const std::string& n : names)
        words = std::max<std::size_t>(
            words, 1 + static_cast<std::size_t>(std::count(n.begin(), n.end(), ' ')));
    std::size_t best = 0;
    // Goes on after a match so that the longest name wins: with "Fire" and "Fire Alt" known, the
    // tokens Fire, Alt, 0.8 give 1 at first and then 2.
    for (std::size_t to = from + 1; to <= std::min(t.size(), from + words); ++to)
        if (std::find(names.begin(), names.end(), join(t, from, to)) != names.end())
            best = to - from;
    return best;
}

}  // namespace

InputScript::InputScript(World& world, std::string_view text, std::string label,
                         const InputNames& names)
    : world_(world), label_(std::move(label)) {
    int lineNo = 0;
    double lastTime = 0;
    std::size_t pos = 0;
    // With <=, a text ending in a newline yields one more empty line, which is skipped. On the
    // last line find returns npos, min cuts it to the size, and pos then passes the size and ends
    // the loop.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::string_view line = trim(stripComment(raw));
        if (line.empty()) continue;

        auto fail = [&](const std::string& what) {
            return LoadError(label_ + ": line " + std::to_string(lineNo) + ": " + what);
        };
        auto number = [&](std::string_view token, const char* what) {
            double v = 0;
            const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
            // from_chars stops at the first character it can't use, so "0.8s" is caught by the end
            // pointer check; it also accepts "inf" and "nan", which isfinite turns away.
            if (ec != std::errc() || p != token.data() + token.size() || !std::isfinite(v))
                throw fail(std::string("bad ") + what + " " + quote(token));
            return v;
        };
        auto seconds = [&](std::string_view token) {
            const double s = number(token, "number of seconds");
            if (s < 0) throw fail("seconds must not be negative, got " + quote(token));
            return s;
        };
        const std::vector<std::string_view> t = split(line);
        // A button or axis name (which may hold spaces) from token 2 on, then `count` values;
        // returns the index of the first value.
        auto named = [&](std::string& out, std::size_t count, const std::vector<std::string>& known,
                         const char* what) {
            const std::size_t k = knownPrefix(t, 2, known);
            if (k == 0) {
                // No name matched, so the last `count` tokens are taken to be the values and the
                // rest is quoted as the name: "axis Foo Bar 1 2" reports "Foo Bar".
                const std::size_t last = t.size() >= 2 + count ? t.size() - count : t.size();
                throw fail(std::string("unknown ") + what + " " +
                           quote(join(t, 2, std::max<std::size_t>(last, 3))) +
                           " (known: " + list(known) + ")");
            }
            out = join(t, 2, 2 + k);
            const std::size_t first = 2 + k;
            // Too many tokens are refused here; too few are left to the caller, which knows what
            // is lacking.
            if (t.size() > first + count)
                throw fail("stray text " + quote(join(t, first + count, t.size())) + " after " +
                           quote(join(t, 1, first + count)));
            return first;
        };

        Step step;
        step.line = lineNo;
        // The line is trimmed and not empty, so there is at least one token.
        step.time = number(t[0], "time");
        if (step.time < 0) throw fail("the time must not be negative");
        // poll stops at the first step that is not due, so steps must be in time order. Equal
        // times are allowed and keep the file's order.
        if (step.time < lastTime)
            throw fail("time " + quote(t[0]) + " is before the line above it");
        lastTime = step.time;
        if (t.size() < 2) throw fail("a command must follow the time");
        const std::string_view cmd = t[1];
        const std::size_t args = t.size() - 2;

        if (cmd == "press") {
            if (args < 1) throw fail("press needs a button name");
            step.command = Command::Press;
            named(step.name, 0, names.buttons, "button");
        } else if (cmd == "hold") {
            if (args < 2) throw fail("hold needs a button name and seconds");
            step.command = Command::Hold;
            const std::size_t at = named(step.name, 1, names.buttons, "button");
            // The count above can be met by the name alone: "hold Fire Alt" has two arguments, but
            // if "Fire Alt" is one button, no token is left for the seconds.
            if (at + 1 > t.size()) throw fail("hold needs a button name and seconds");
            step.seconds = seconds(t[at]);
        } else if (cmd == "axis") {
            if (args < 3) throw fail("axis needs a name, a value and seconds");
            step.command = Command::Axis;
            const std::size_t at = named(step.name, 2, names.axes, "axis");
            // As with hold, a name of several words can use up tokens that the first check counted
            // as values.
            if (at + 2 > t.size()) throw fail("axis needs a name, a value and seconds");
            const double v = number(t[at], "axis value");
            if (v < -1 || v > 1) throw fail("axis value must be in -1..1, got " + quote(t[at]));
            step.value = static_cast<float>(v);
            step.seconds = seconds(t[at + 1]);
        } else if (cmd == "key") {
            if (args < 1) throw fail("key needs a key name");
            step.command = Command::Key;
            step.key = keyFromName(t[2]);
            if (step.key == Key::Unknown)
                throw fail("unknown key " + quote(t[2]) + " (known: " + keyNames() + ")");
            if (args > 1)
                throw fail("stray text " + quote(join(t, 3, t.size())) + " after " +
                           quote(join(t, 1, 3)));
            step.name = std::string(t[2]);
        } else if (cmd == "click") {
            if (args < 1) throw fail("click needs an object path");
            step.command = Command::Click;
            // The rest of the line as written: object names may hold spaces.
            const std::size_t at = static_cast<std::size_t>(t[2].data() - line.data());
            // t[2] points into line, so the pointer difference is its offset: in "4 click
            // Canvas/Menu" it is 8. Cutting from there keeps runs of spaces inside the path.
            step.name = std::string(line.substr(at));
        } else if (cmd == "quit") {
            if (args != 0) throw fail("stray text " + quote(join(t, 2, t.size())) + " after quit");
            step.command = Command::Quit;
        } else {
            throw fail("unknown command " + quote(cmd) +
                       " (expected press, hold, axis, key, click or quit)");
        }
        steps_.push_back(std::move(step));
    }
}

std::shared_ptr<InputScript> InputScript::load(World& world, const std::filesystem::path& file,
                                               const InputNames& names) {
    // The constructor copies what it keeps into the steps, so the file's text is not needed after
    // parsing.
    return std::make_shared<InputScript>(world, readDataFile(file), file.string(), names);
}

void InputScript::poll(Input& input, double now) {
    ++polls_;
    // The poll number keeps a press down until a later poll even when its end has already passed:
    // a hold of 0.1 s due at 1.0 but first polled at 1.2 is released at the next poll, not in this
    // one.
    auto due = [&](const Held& h) { return h.since < polls_ && h.until <= now + kSlack; };
    // Releases come before new steps so that a button whose hold ends at 1.5 can be pressed afresh
    // by a step at 1.5; the other way round, the step would find it still held and send no new
    // press.
    for (auto it = buttons_.begin(); it != buttons_.end();) {
        if (!due(it->second)) {
            ++it;
            continue;
        }
        input.releaseButton(it->first);
        it = buttons_.erase(it);
    }
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (!due(it->second)) {
            ++it;
            continue;
        }
        input.releaseKey(it->first);
        it = keys_.erase(it);
    }
    for (auto it = axes_.begin(); it != axes_.end();) {
        if (!due(it->second)) {
            ++it;
            continue;
        }
        input.setAxis(it->first, 0, kAxisSource);
        it = axes_.erase(it);
    }
    // A long frame can make several steps due, and they are issued together in file order.
    while (next_ < steps_.size() && steps_[next_].time <= now + kSlack)
        issue(steps_[next_++], input);
}

void InputScript::issue(const Step& s, Input& input) {
    // The end is counted from the step's own time, not from the poll that issues it, so a late
    // frame does not stretch a hold: 0.8 s from 1.0 ends at 1.8. Press and key have zero seconds
    // and so are due at the next poll.
    const Held held{s.time + s.seconds, polls_};
    switch (s.command) {
        case Command::Press:
        case Command::Hold: {
            // A button that is already down is not pressed again; its end can move later but not
            // earlier. A press at 1.5 during a hold until 2 leaves the end at 2.
            auto [it, fresh] = buttons_.try_emplace(s.name, held);
            if (fresh)
                input.pressButton(s.name);
            else
                it->second.until = std::max(it->second.until, held.until);
            break;
        }
        case Command::Key: {
            auto [it, fresh] = keys_.try_emplace(s.key, held);
            if (fresh)
                input.pressKey(s.key);
            else
                it->second.until = std::max(it->second.until, held.until);
            break;
        }
        case Command::Axis:
            // Unlike buttons, a newer axis command replaces both value and end: 1 until 5.5,
            // followed at 3 by -1 for 1 s, goes back to 0 at 4.
            input.setAxis(s.name, s.value, kAxisSource);
            axes_[s.name] = held;
            break;
        case Command::Click:
            // Misses are logged by clickObject, naming the path.
            clickObject(world_, s.name);
            break;
        case Command::Quit:
            world_.application().quit();
            break;
    }
}

bool InputScript::finished() const {
    // Issuing the last step is not enough, since its release comes in a later poll.
    return next_ == steps_.size() && buttons_.empty() && keys_.empty() && axes_.empty();
}

}  // namespace ember
