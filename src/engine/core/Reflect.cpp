/*
 * Does the type checks, number conversion and error messages that the field codecs share, and
 * reads colours. Each helper returns a converted value or throws a LoadError that says what was
 * expected and what was found. Checks come before assignment, so a refused colour leaves the old
 * one in place.
 */
#include "engine/core/Reflect.h"

#include <cmath>
#include <limits>

#include "engine/core/JsonFile.h"

namespace ember::detail {

std::string jsonKind(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "true/false";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::number_float: return "a fractional number";
        // Signed and unsigned integers are separate JSON types, and both land here.
        default: return "an integer";
    }
}

void wrongType(const char* expected, const nlohmann::json& got) {
    throw LoadError(std::string("expected ") + expected + ", got " + jsonKind(got));
}

void outOfRange(const nlohmann::json& got, std::intmax_t lo, std::uintmax_t hi) {
    throw LoadError("integer " + excerpt(got) + " is beyond the range " + std::to_string(lo) +
                    ".." + std::to_string(hi));
}

float toFloat(const nlohmann::json& number) {
    const double d = number.get<double>();
    // Tested before the cast, which is undefined for a double outside a float's range: 1e39 is
    // refused, the largest float being about 3.4e38.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw LoadError("number " + excerpt(number) + " is beyond the range of a float");
    return static_cast<float>(d);
}

std::vector<float> readFloats(const nlohmann::json& v, std::size_t minCount, std::size_t maxCount,
                              const char* expected) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) wrongType(expected, v);
    std::vector<float> out;
    for (auto& e : v) {
        // Reports the whole list, not the element: [1, "a", 3] gives "expected [x, y, z], got a
        // list".
        if (!e.is_number()) wrongType(expected, v);
        out.push_back(toFloat(e));
    }
    return out;
}

nlohmann::json refJson(const GameObject* object) {
    if (!object) return nullptr;
    return {{"ref", object->path()}};
}

}  // namespace ember::detail

namespace ember {

void FieldCodec<Color>::read(const nlohmann::json& j, Color& v, ReferenceResolver&) {
    if (j.is_string()) {
        auto c = Color::fromHex(j.get<std::string>());
        if (!c) detail::wrongType("a colour \"#rrggbb\" or \"#rrggbbaa\"", j);
        v = *c;
        return;
    }
    auto f = detail::readFloats(j, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
    v = Color{f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
}

}  // namespace ember
