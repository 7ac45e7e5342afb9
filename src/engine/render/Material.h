#pragma once
// A material as game code sees it: a main colour ("_Color") and named float and colour
// properties that effects and the sky read (e.g. "_Rotation"). A plain value; components
// hold their own. In scene data:
//   {"color": [r, g, b(, a)], "colors": {"_Tint": [..]}, "floats": {"_Rotation": 0}}
// with every key optional; keys given are applied on top of the value already there (the
// component's default or its template's), so a copy can change one property.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"
#include "engine/math/Color.h"

namespace ember {

class Material {
  public:
    static constexpr std::string_view kMainColor = "_Color";

    Color color = Color::white();
    std::map<std::string, float, std::less<>> floats;
    // Colour properties other than the main colour.
    std::map<std::string, Color, std::less<>> colors;

    // "_Color" is the main colour; any other name is a property of its own.
    void setColor(std::string_view name, const Color& value);
    // An unset property reads as black, as an unset float reads as 0.
    Color getColor(std::string_view name) const;
    bool hasColor(std::string_view name) const;

    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    bool hasFloat(std::string_view name) const { return floats.find(name) != floats.end(); }

    bool operator==(const Material&) const = default;
};

template <>
struct FieldCodec<Material> {
    static std::string name() { return "material {\"color\", \"colors\", \"floats\"}"; }
    static void read(const nlohmann::json& j, Material& v, ReferenceResolver& r);
    static nlohmann::json write(const Material& v);
    static void copy(Material& d, const Material& s, const ReferenceRemap&) { d = s; }
};

}  // namespace ember
