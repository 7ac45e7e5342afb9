/*
 * Reads control bindings from JSON, lays them over a base set, and writes a player's changed
 * buttons back. Text goes through parse(), where a Reader checks each section and writes it into a
 * copy of the base; the first bad entry throws LoadError, so callers get a complete set or none.
 * load() puts the player's file over the defaults and falls back to the defaults when that file is
 * bad, while a bad defaults file still throws. saveButtons() stores just the differences from the
 * defaults, so its output must stay readable by the same Reader.
 */
#include "engine/input/InputBindings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/JsonFile.h"
#include "engine/core/TypeInfo.h"

namespace ember {
namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 5> kMouseButtons = {"left", "middle", "right", "x1", "x2"};
// The triggers stand here and among the axes below, so a file may bind them either as buttons or
// as axes.
constexpr std::array<std::string_view, 17> kGamepadControls = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
    "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "lefttrigger", "righttrigger"};
constexpr std::array<std::string_view, 6> kGamepadAxes = {"leftx", "lefty", "rightx",
                                                          "righty", "lefttrigger", "righttrigger"};
constexpr std::array<std::string_view, 4> kTouchAxes = {"stickx", "sticky", "padx", "pady"};
constexpr std::array<std::string_view, 2> kMouseAxes = {"x", "y"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads one file's entries, naming each entry it complains about.
class Reader {
  public:
    explicit Reader(std::string label) : label_(std::move(label)) {}

    // Does not return, which lets the checks below go straight on to use the value. The text runs
    // from file to entry to problem, as in "<label>: buttons.Jump.keys[1]: unknown key ...".
    [[noreturn]] void fail(const std::string& entry, const std::string& problem) const {
        throw LoadError(label_ + ": " + entry + ": " + problem);
    }

    void object(const json& j, const std::string& entry) const {
        if (!j.is_object()) fail(entry, "expected an object");
    }
    // Every member of `j` must be one of `known`.
    void only(const json& j, const std::string& entry,
              std::initializer_list<std::string_view> known) const {
        // Checked first, because the loop below walks members by name. A misspelt field then fails
        // as, say, "buttons.Jump.key: unknown field" instead of being dropped silently.
        object(j, entry);
        for (auto& [k, _] : j.items())
            if (std::find(known.begin(), known.end(), k) == known.end())
                fail(entry + "." + k, "unknown field");
    }
    std::vector<std::string> names(const json& j, const std::string& entry) const {
        if (!j.is_array()) fail(entry, "expected a list of names");
        std::vector<std::string> out;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_string()) fail(entry + "[" + std::to_string(i) + "]", "expected a name");
            out.push_back(j[i].get<std::string>());
        }
        return out;
    }
    std::vector<Key> keys(const json& j, const std::string& entry) const {
        std::vector<Key> out;
        const auto list = names(j, entry);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Key k = keyFromName(list[i]);
            // The name "Unknown" is refused here too, as keyFromName() gives the same answer for
            // it as for a name it does not have.
            if (k == Key::Unknown)
                fail(entry + "[" + std::to_string(i) + "]", "unknown key " + quote(list[i]));
            out.push_back(k);
        }
        return out;
    }
    template <std::size_t N>
    std::vector<std::string> controls(const json& j, const std::string& entry,
                                      const std::array<std::string_view, N>& known,
                                      const char* what) const {
        auto list = names(j, entry);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!among(known, list[i]))
                fail(entry + "[" + std::to_string(i) + "]",
                     std::string("unknown ") + what + " " + quote(list[i]));
        return list;
    }
    // A leading minus reverses the axis: "-lefty" becomes the control "lefty" with sign -1, and
    // "lefty" alone keeps sign 1. Just one minus is removed, so "--lefty" is looked up as "-lefty"
    // and refused.
    template <std::size_t N>
    std::vector<AxisControl> axisControls(const json& j, const std::string& entry,
                                          const std::array<std::string_view, N>& known,
                                          const char* what) const {
        // One name or a list of them.
        const json list = j.is_string() ? json::array({j}) : j;
        std::vector<AxisControl> out;
        const auto all = names(list, entry);
        for (std::size_t i = 0; i < all.size(); ++i) {
            AxisControl c{all[i], 1};
            if (!c.control.empty() && c.control[0] == '-') {
                c.control.erase(0, 1);
                c.sign = -1;
            }
            // The index is named only when the file gave a list, since a single name was wrapped
            // into one above. The message quotes the name as written, with its minus.
            if (!among(known, c.control))
                fail(j.is_string() ? entry : entry + "[" + std::to_string(i) + "]",
                     std::string("unknown ") + what + " " + quote(all[i]));
            out.push_back(c);
        }
        return out;
    }
    float number(const json& j, const std::string& entry, float min, float max) const {
        if (!j.is_number()) fail(entry, "expected a number");
        const double v = j.get<double>();
        // NaN would pass both comparisons, so finiteness is tested on its own.
        if (!std::isfinite(v) || v < min || v > max) {
            std::ostringstream s;
            s << "must lie between " << min << " and " << max;
            fail(entry, s.str());
        }
        return static_cast<float>(v);
    }

    // An entry replaces the base's button as a whole, because `bind` starts out unbound. If the
    // base gives Jump the key Space and the gamepad control "a", a file with Jump as {"keys":
    // ["J"]} leaves it J and no gamepad control. An entry of {} unbinds the button, and buttons
    // the file does not name keep the base's controls.
    void buttons(const json& j, InputBindings& b) const {
        object(j, "buttons");
        for (auto& [name, e] : j.items()) {
            const std::string entry = "buttons." + name;
            only(e, entry, {"keys", "mouse", "gamepad"});
            ButtonBinding bind;
            // The contains() test has to come first here and in the sections below: on a const
            // json, operator[] with a missing member is undefined behaviour.
            if (e.contains("keys")) bind.keys = keys(e["keys"], entry + ".keys");
            if (e.contains("mouse"))
                bind.mouse = controls(e["mouse"], entry + ".mouse", kMouseButtons, "mouse button");
            if (e.contains("gamepad"))
                bind.gamepad =
                    controls(e["gamepad"], entry + ".gamepad", kGamepadControls, "gamepad control");
            b.buttons[name] = std::move(bind);
        }
    }

    // Axes are replaced whole as well: a file that gives just "positive" for an axis drops the
    // base's negative keys and its mouse, gamepad and touch controls.
    void axes(const json& j, InputBindings& b) const {
        object(j, "axes");
        for (auto& [name, e] : j.items()) {
            const std::string entry = "axes." + name;
            only(e, entry, {"negative", "positive", "mouse", "gamepad", "touch"});
            AxisBinding bind;
            if (e.contains("negative")) bind.negative = keys(e["negative"], entry + ".negative");
            if (e.contains("positive")) bind.positive = keys(e["positive"], entry + ".positive");
            if (e.contains("mouse"))
                bind.mouse = axisControls(e["mouse"], entry + ".mouse", kMouseAxes, "mouse axis");
            if (e.contains("gamepad"))
                bind.gamepad =
                    axisControls(e["gamepad"], entry + ".gamepad", kGamepadAxes, "gamepad axis");
            if (e.contains("touch"))
                bind.touch = axisControls(e["touch"], entry + ".touch", kTouchAxes, "touch axis");
            b.axes[name] = std::move(bind);
        }
    }

    // Here the member name is itself a key, and the entry lists the gamepad controls that go with
    // it. An entry without "gamepad" stores an empty list, which overrides the base's controls for
    // that key.
    void gamepadKeys(const json& j, InputBindings& b) const {
        object(j, "keys");
        for (auto& [name, e] : j.items()) {
            const std::string entry = "keys." + name;
            const Key k = keyFromName(name);
            if (k == Key::Unknown) fail(entry, "unknown key " + quote(name));
            only(e, entry, {"gamepad"});
            b.gamepadKeys[k] = e.contains("gamepad") ? controls(e["gamepad"], entry + ".gamepad",
                                                                kGamepadControls, "gamepad control")
                                                     : std::vector<std::string>{};
        }
    }

    // Settings are merged field by field, unlike buttons and axes: one the file leaves out keeps
    // the base's value. The gamepad section works the same way.
    void mouse(const json& j, InputBindings& b) const {
        only(j, "mouse", {"lookRate", "lookToggle"});
        if (j.contains("lookRate")) b.mouse.lookRate = number(j["lookRate"], "mouse.lookRate", 1, 1e6f);
        if (j.contains("lookToggle")) {
            const json& t = j["lookToggle"];
            if (t.is_null()) {
                // Null is how a file switches off a toggle that the base has; leaving the field
                // out keeps it.
                b.mouse.lookToggle = Key::Unknown;
            } else {
                if (!t.is_string()) fail("mouse.lookToggle", "expected a key name or null");
                b.mouse.lookToggle = keyFromName(t.get<std::string>());
                if (b.mouse.lookToggle == Key::Unknown)
                    fail("mouse.lookToggle", "unknown key " + quote(t.get<std::string>()));
            }
        }
    }

    void gamepad(const json& j, InputBindings& b) const {
        only(j, "gamepad", {"deadZone", "triggerThreshold"});
        if (j.contains("deadZone"))
            b.gamepad.deadZone = number(j["deadZone"], "gamepad.deadZone", 0, 0.95f);
        if (j.contains("triggerThreshold"))
            b.gamepad.triggerThreshold =
                number(j["triggerThreshold"], "gamepad.triggerThreshold", 0.05f, 1);
    }

    // The joystick and pad settings are merged one by one, but a "buttons" list takes the place of
    // the base's whole list.
    void touch(const json& j, InputBindings& b) const {
        only(j, "touch", {"show", "joystick", "pad", "buttons"});
        InputBindings::Touch& t = b.touch;
        if (j.contains("show")) {
            const json& s = j["show"];
            const std::string v = s.is_string() ? s.get<std::string>() : "";
            if (v == "auto") t.show = InputBindings::Touch::Show::Auto;
            else if (v == "always") t.show = InputBindings::Touch::Show::Always;
            else if (v == "never") t.show = InputBindings::Touch::Show::Never;
            else fail("touch.show", "expected \"auto\", \"always\" or \"never\"");
        }
        if (j.contains("joystick")) {
            const json& s = j["joystick"];
            only(s, "touch.joystick", {"x", "y", "radius", "deadZone"});
            if (s.contains("x")) t.joystick.x = number(s["x"], "touch.joystick.x", -4000, 4000);
            if (s.contains("y")) t.joystick.y = number(s["y"], "touch.joystick.y", 0, 4000);
            if (s.contains("radius"))
                t.joystickRadius = number(s["radius"], "touch.joystick.radius", 10, 1000);
            if (s.contains("deadZone"))
                t.joystickDeadZone = number(s["deadZone"], "touch.joystick.deadZone", 0, 0.95f);
        }
        if (j.contains("pad")) {
            const json& p = j["pad"];
            only(p, "touch.pad", {"left", "lookRate"});
            if (p.contains("left")) t.padLeft = number(p["left"], "touch.pad.left", 0, 1);
            if (p.contains("lookRate"))
                t.padLookRate = number(p["lookRate"], "touch.pad.lookRate", 1, 1e6f);
        }
        if (j.contains("buttons")) {
            const json& list = j["buttons"];
            if (!list.is_array()) fail("touch.buttons", "expected a list");
            // Cleared before reading, so an empty list removes every touch button, and a file that
            // wants one more must repeat those it keeps.
            t.buttons.clear();
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string entry = "touch.buttons[" + std::to_string(i) + "]";
                const json& e = list[i];
                only(e, entry, {"button", "label", "x", "y", "radius"});
                TouchButtonLayout l;
                // The tests run left to right: get<std::string>() throws the JSON library's own
                // type error on a non-string, which would lack the file and entry that fail()
                // gives.
                if (!e.contains("button") || !e["button"].is_string() ||
                    e["button"].get<std::string>().empty())
                    fail(entry + ".button", "expected the name of a virtual button");
                l.button = e["button"].get<std::string>();
                if (e.contains("label")) {
                    if (!e["label"].is_string()) fail(entry + ".label", "expected a text");
                    l.label = e["label"].get<std::string>();
                } else {
                    // Without a label the button's own name is shown.
                    l.label = l.button;
                }
                if (!e.contains("x") || !e.contains("y")) fail(entry, "needs x and y");
                l.position = {number(e["x"], entry + ".x", -4000, 4000),
                              number(e["y"], entry + ".y", 0, 4000)};
                if (e.contains("radius")) l.radius = number(e["radius"], entry + ".radius", 10, 1000);
                t.buttons.push_back(std::move(l));
            }
        }
    }

  private:
    std::string label_;
};

}  // namespace

bool InputBindings::isMouseButton(std::string_view name) { return among(kMouseButtons, name); }
bool InputBindings::isGamepadControl(std::string_view name) { return among(kGamepadControls, name); }
bool InputBindings::isGamepadAxis(std::string_view name) { return among(kGamepadAxes, name); }
bool InputBindings::isTouchAxis(std::string_view name) { return among(kTouchAxes, name); }

InputBindings InputBindings::parse(std::string_view text, const std::string& label,
                                   const InputBindings& base) {
    const json j = parseJson(text, label);
    Reader r(label);
    r.only(j, "the top level", {"buttons", "axes", "keys", "mouse", "gamepad", "touch"});
    // The sections write into a copy, so `base` stays untouched and a throw halfway leaves nothing
    // half-applied with the caller.
    InputBindings out = base;
    if (j.contains("buttons")) r.buttons(j["buttons"], out);
    if (j.contains("axes")) r.axes(j["axes"], out);
    if (j.contains("keys")) r.gamepadKeys(j["keys"], out);
    if (j.contains("mouse")) r.mouse(j["mouse"], out);
    if (j.contains("gamepad")) r.gamepad(j["gamepad"], out);
    if (j.contains("touch")) r.touch(j["touch"], out);
    return out;
}

InputBindings InputBindings::parse(std::string_view text, const std::string& label) {
    return parse(text, label, InputBindings{});
}

InputBindings InputBindings::fromFile(const std::filesystem::path& file) {
    return fromFile(file, InputBindings{});
}

InputBindings InputBindings::fromFile(const std::filesystem::path& file, const InputBindings& base) {
    return parse(readDataFile(file), file.string(), base);
}

// Overlays the player's file on this set. With no path or no file the result is a plain copy, and
// a LoadError becomes a message in `problem`, if one was passed, so a bad player's file does not
// stop the start. Other exceptions pass through.
InputBindings InputBindings::withUserFile(const std::filesystem::path& user,
                                          std::string* problem) const {
    std::error_code ec;
    // symlink_status() does not follow links, so a dangling link counts as present and goes on to
    // be read instead of passing for no file.
    if (user.empty() || !std::filesystem::exists(std::filesystem::symlink_status(user, ec)))
        return *this;
    try {
        return fromFile(user, *this);
    } catch (const LoadError& e) {
        if (problem) *problem = std::string(e.what()) + " (default bindings kept)";
        return *this;
    }
}

InputBindings InputBindings::load(const std::filesystem::path& defaults,
                                  const std::filesystem::path& user, std::string* problem) {
    // The defaults are read outside withUserFile()'s try block, so an error in them reaches the
    // caller.
    return fromFile(defaults).withUserFile(user, problem);
}

namespace {

// Order counts: the keys [W, Up] and [Up, W] are different bindings, and a button that is merely
// reordered is stored in the player's file.
bool sameButton(const ButtonBinding& a, const ButtonBinding& b) {
    return a.keys == b.keys && a.mouse == b.mouse && a.gamepad == b.gamepad;
}

// Empty lists are left out, so a button with no controls becomes {}. Reader::buttons() reads that
// back as unbound, which is how a cleared button stays cleared over its defaults.
json buttonEntry(const ButtonBinding& b) {
    json e = json::object();
    if (!b.keys.empty()) {
        json keys = json::array();
        for (Key k : b.keys) keys.push_back(std::string(keyName(k)));
        e["keys"] = keys;
    }
    if (!b.mouse.empty()) e["mouse"] = b.mouse;
    if (!b.gamepad.empty()) e["gamepad"] = b.gamepad;
    return e;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    // Eight digits, a hyphen and six digits make 15 characters and the terminator, well within the
    // buffer, and none of them needs care in a file name.
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

}  // namespace

// Updates the named buttons in the player's file and leaves its other buttons and sections as they
// are. The returned text reports a failure, or a successful write for which an unreadable file was
// first moved aside.
std::string InputBindings::saveButtons(const std::filesystem::path& user,
                                       const InputBindings& defaults,
                                       const std::vector<std::string>& names) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    json file = json::object();
    std::string note;
    if (fs::exists(fs::symlink_status(user, ec))) {
        try {
            file = readJsonFile(user);
            // The result is dropped; only the throw matters. A file can be sound JSON and still
            // hold an entry the Reader refuses, and adding to it would produce a file that is
            // refused as a whole at the next start, losing the new change too.
            parse(file.dump(), user.string(), defaults);  // the same checks as at start
        } catch (const LoadError& e) {
            const fs::path aside = user.string() + ".damaged-" + timestamp();
            fs::rename(user, aside, ec);
            // Giving up here leaves the unreadable file in place; going on would overwrite it.
            if (ec) return user.string() + ": does not read and cannot be moved aside: " + ec.message();
            file = json::object();
            note = " (the file that did not read is kept as " + aside.string() + ")";
        }
    }
    // Creates the member as null when it is missing, and the next line makes that an object. The
    // reference points into `file`, so it is no longer valid once "buttons" is erased below.
    json& buttonsJson = file["buttons"];
    if (!buttonsJson.is_object()) buttonsJson = json::object();
    for (const std::string& name : names) {
        auto mine = buttons.find(name);
        auto standard = defaults.buttons.find(name);
        // A name this set does not have is skipped, and whatever the file says about it stays.
        if (mine == buttons.end()) continue;
        // A button equal to its default is removed from the file, so that later changes to the
        // defaults reach it. With Jump moved from Space to J and Run back at its default, saving
        // both writes Jump as {"keys": ["J"]} and erases Run. A button the defaults lack is
        // written in any case.
        if (standard != defaults.buttons.end() && sameButton(mine->second, standard->second))
            buttonsJson.erase(name);
        else
            buttonsJson[name] = buttonEntry(mine->second);
    }
    if (buttonsJson.empty()) file.erase("buttons");

    // The error is not looked at here, since without the folder the stream below fails to open and
    // that is reported.
    fs::create_directories(user.parent_path(), ec);
    // The text goes to a neighbour in the same folder first, so the rename stays within one file
    // system and the player's old file is intact until the new one takes its place.
    const fs::path tmp = user.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << file.dump(2) << '\n';
        if (!out) return user.string() + ": cannot be written" + note;
    }
    fs::rename(tmp, user, ec);
    if (ec) {
        // This reuses `ec`, so the rename's own error is gone by the time the message is built.
        fs::remove(tmp, ec);
        return user.string() + ": cannot be written" + note;
    }
    return note.empty() ? "" : user.string() + ": written anew" + note;
}

// A button or axis with no controls is still listed, since the names come from the entries and not
// from what they hold.
InputNames InputBindings::names() const {
    InputNames out;
    for (const auto& [name, _] : buttons) out.buttons.push_back(name);
    for (const auto& [name, _] : axes) out.axes.push_back(name);
    return out;
}

}  // namespace ember
