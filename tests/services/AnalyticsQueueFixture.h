#pragma once
// Points the process-wide analytics client at a fresh temporary folder for each test and
// reads back what was sent, without the time stamps.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/kits/analytics/AnalyticsClient.h"
#include "state/GameConstants.h"
#include "support/Files.h"

namespace ember::testing {

class AnalyticsQueueFixture : public ::testing::Test {
  protected:
    void SetUp() override { AnalyticsClient::configure(dir_); }
    void TearDown() override {
        AnalyticsClient::configure({});
        GameConstants::resetForTests();
    }

    std::vector<nlohmann::json> sent() const {
        auto events = AnalyticsClient::readQueue(dir_ / AnalyticsClient::kQueueFileName);
        for (auto& e : events) e.erase("time");
        return events;
    }
    // The ids of the design events sent, in order.
    std::vector<std::string> designIds() const {
        std::vector<std::string> out;
        for (const auto& e : sent())
            if (e.at("type") == "design") out.push_back(e.at("id"));
        return out;
    }

    test::TempDir tmp_{"ember-services"};
    std::filesystem::path dir_ = tmp_.path();
};

}  // namespace ember::testing
