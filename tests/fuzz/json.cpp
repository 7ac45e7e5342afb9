// The one reader of every data file (engine/core/JsonFile.h): any text is a document or one
// LoadError, never deeper than the limit, and a document read, written back and read again
// is the same document.

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/TypeInfo.h"
#include "fuzz/Fuzz.h"

namespace {

int depth(const nlohmann::json& j) {
    int deepest = 0;
    if (j.is_structured())
        for (const auto& child : j) deepest = std::max(deepest, depth(child));
    return j.is_structured() ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static_assert(ember::fuzz::kMaxLen <= ember::kMaxDataFileBytes);
    nlohmann::json j;
    try {
        j = ember::parseJson(ember::fuzz::text(data, size), "fuzz.json");
    } catch (const ember::LoadError&) {
        return 0;
    }
    if (depth(j) > ember::kMaxJsonDepth) ember::fuzz::fault("a document deeper than the limit");
    const std::string written = j.dump();
    if (ember::parseJson(written, "written") != j)
        ember::fuzz::fault("a document written back reads differently: " + written);
    (void)ember::excerpt(j);
    return 0;
}
