#include "engine/core/Reflect.h"

namespace ember::detail {

std::string jsonKind(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "true/false";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::number_float: return "a fractional number";
        default: return "an integer";
    }
}

void wrongType(const char* expected, const nlohmann::json& got) {
    throw LoadError(std::string("expected ") + expected + ", got " + jsonKind(got));
}

std::vector<float> readFloats(const nlohmann::json& v, std::size_t minCount, std::size_t maxCount,
                              const char* expected) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) wrongType(expected, v);
    std::vector<float> out;
    for (auto& e : v) {
        if (!e.is_number()) wrongType(expected, v);
        out.push_back(e.get<float>());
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
