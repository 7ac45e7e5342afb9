#pragma once
// One promoted app of the cross-promotion: where its status, picture and link are fetched,
// and what came back. Scene data gives the name and the three addresses; the rest is
// filled at run time and shared by every promotion button bound to the entry.

#include <memory>
#include <string>

#include "engine/kits/StructCodec.h"
#include "engine/ui/Texture.h"

namespace ember {

struct Links {
    std::string name;       // label of the entry; nothing reads it
    std::string TextUrl;    // a text resource whose body is the entry's link
    std::string statusUrl;  // a text resource holding the entry's show status
    std::string ImageUrl;   // the entry's picture
    std::string Link;       // filled by a text fetch; empty until then
    std::string shouldShow;  // filled by the status fetch; nothing reads it
    std::shared_ptr<const Texture> CpTexture;  // filled by a picture fetch
};

template <>
struct FieldCodec<Links> : StructCodec<Links> {
    static std::string name() { return "promotion {name, TextUrl, statusUrl, ImageUrl}"; }
    static auto members() {
        using L = Links;
        return std::tuple{member("name", &L::name), member("TextUrl", &L::TextUrl),
                          member("statusUrl", &L::statusUrl), member("ImageUrl", &L::ImageUrl)};
    }
};

}  // namespace ember
