// The analytics queue of the data folder, opened from any bytes: every complete line stays
// as it was, an incomplete last line goes, and the next event is a line of its own.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/kits/analytics/AnalyticsClient.h"
#include "fuzz/Fuzz.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ember::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ember;
    const fs::path dir = fuzz::Scratch::instance().fresh("analytics");
    const std::string_view input = fuzz::text(data, size);
    const fs::path file = dir / AnalyticsClient::kQueueFileName;
    fuzz::writeFile(file, input);
    {
        AnalyticsClient client(dir);
        client.design("fuzz");
        if (client.heldCount() != 0) fuzz::fault("an event held back from a writable queue");
    }
    std::ifstream in(file, std::ios::binary);
    const std::string after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t complete = input.rfind('\n') == std::string_view::npos ? 0 : input.rfind('\n') + 1;
    if (after.compare(0, complete, input.substr(0, complete)) != 0 || after.size() <= complete)
        fuzz::fault("complete lines of the queue changed");
    const std::string added = after.substr(complete);
    if (added.back() != '\n' || added.find('\n') != added.size() - 1)
        fuzz::fault("the new event is not one line: " + added);
    const nlohmann::json event = nlohmann::json::parse(added, nullptr, false);
    if (event.is_discarded() || event.value("id", "") != "fuzz")
        fuzz::fault("the new event does not read: " + added);
    return 0;
}
