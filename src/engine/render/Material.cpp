/*
 * Stores a material's named properties and reads and writes them as scene data. The main colour
 * lives in its own field, and the accessors route its name there, so it does not enter the map
 * through them. Reading goes through the same setters and works on a copy that replaces the target
 * only at the end.
 */
#include "engine/render/Material.h"

namespace ember {

void Material::setColor(std::string_view name, const Color& value) {
    if (name == kMainColor) {
        color = value;
        return;
    }
    // The maps compare with std::less<>, so a string_view can be looked up directly; a std::string
    // is built only for a new name.
    auto it = colors.find(name);
    if (it == colors.end())
        colors.emplace(std::string(name), value);
    else
        it->second = value;
}

Color Material::getColor(std::string_view name) const {
    if (name == kMainColor) return color;
    auto it = colors.find(name);
    return it == colors.end() ? Color::black() : it->second;
}

bool Material::hasColor(std::string_view name) const {
    return name == kMainColor || colors.find(name) != colors.end();
}

void Material::setFloat(std::string_view name, float value) {
    auto it = floats.find(name);
    if (it == floats.end())
        floats.emplace(std::string(name), value);
    else
        it->second = value;
}

float Material::getFloat(std::string_view name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

namespace {

// Runs one step of reading and prefixes any failure with the key it concerns.
template <class F>
void under(const std::string& key, F&& step) {
    // Calls can nest in meaning through the key passed in: a bad tint is reported as
    // "colors._Tint: ..." followed by the cause. Other exception types pass through unchanged.
    try {
        step();
    } catch (const LoadError& e) {
        throw LoadError(key + ": " + e.what());
    }
}

}  // namespace

void FieldCodec<Material>::read(const nlohmann::json& j, Material& v, ReferenceResolver& r) {
    if (!j.is_object()) detail::wrongType("a material {\"color\", \"colors\", \"floats\"}", j);
    // Starting from the current value keeps the properties that the data leaves out, and a failure
    // halfway leaves `v` as it was.
    Material m = v;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (key == "color") {
            under(key, [&] { FieldCodec<Color>::read(value, m.color, r); });
        } else if (key == "floats" || key == "colors") {
            if (!value.is_object())
                under(key, [&] { detail::wrongType("an object of named properties", value); });
            for (auto p = value.begin(); p != value.end(); ++p) {
                under(key + "." + p.key(), [&] {
                    if (key == "floats") {
                        float f = 0;
                        FieldCodec<float>::read(p.value(), f, r);
                        m.setFloat(p.key(), f);
                    } else {
                        Color c;
                        FieldCodec<Color>::read(p.value(), c, r);
                        // "_Color" given inside "colors" also lands in the main colour. Keys come
                        // in sorted order, so it then wins over a plain "color".
                        m.setColor(p.key(), c);
                    }
                });
            }
        } else {
            // An unknown key is an error, so a misspelt one is not silently ignored.
            throw LoadError("unknown material key \"" + key +
                            "\" (expected \"color\", \"colors\" or \"floats\")");
        }
    }
    v = std::move(m);
}

nlohmann::json FieldCodec<Material>::write(const Material& v) {
    nlohmann::json out = {{"color", FieldCodec<Color>::write(v.color)}};
    nlohmann::json floats = nlohmann::json::object();
    for (const auto& [name, value] : v.floats) floats[name] = value;
    // Written even when empty, whereas "colors" appears only if there are any; read() accepts both
    // forms.
    out["floats"] = std::move(floats);
    if (!v.colors.empty()) {
        nlohmann::json colors = nlohmann::json::object();
        for (const auto& [name, value] : v.colors) colors[name] = FieldCodec<Color>::write(value);
        out["colors"] = std::move(colors);
    }
    return out;
}

}  // namespace ember
