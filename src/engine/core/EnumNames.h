#pragma once
// Scene data names the values of an enum. The names are declared once, next to the enum,
// as a function found by argument-dependent lookup:
//     constexpr EnumNames<FillMethod, 2> enumNames(FillMethod) {
//         return {{{{FillMethod::None, "None"}, {FillMethod::Radial360, "Radial360"}}}};
//     }
// Fields of such an enum are read and written by name; an unknown name is refused with the
// known ones listed.

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace ember {

template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

template <class E, std::size_t N>
struct EnumNames {
    std::array<EnumName<E>, N> names;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    enumNames(e);
};

}  // namespace ember
