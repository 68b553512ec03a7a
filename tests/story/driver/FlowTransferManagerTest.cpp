/*
 * Writes a small transfer table into a temporary content root, loads it through the manager, and
 * checks lookups by key, including a repeated key and a missing one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Reset.h"
#include "platform/resources/Resources.h"
#include "story/driver/FlowTransferManager.h"

namespace {

TEST(FlowTransferManagerTest, AKeyUsedTwiceKeepsItsFirstEntry) {
    namespace fs = std::filesystem;
    Platform::Reset();
    const fs::path root = fs::path(::testing::TempDir()) / "transfer-table";
    fs::create_directories(root / "Resources/Settings");
    std::ofstream(root / "Resources/Settings/FlowTransferSetting.json") << R"({"$type":"Tovasi.FlowTransferSetting",
        "Infos":[{"Key":"Walk","IsLockInput":true,"Steps":[{"Type":10,"Value":"A"},{"Type":25,"Value":"2"}]},
                 {"Key":"Walk","Steps":[]},{"Key":"Quiet","IsTransferEnd":false}]})";
    // The content root has to point at the new table before Init, which fills the manager from it.
    Platform::Resources::SetContentRoot(root.string());
    Tovasi::GameFlow::FlowTransferManager transfers;
    transfers.Init();
    const auto* walk = transfers.GetInfo("Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->IsLockInput);
    // Two steps mean the first Walk entry won; the second has none.
    ASSERT_EQ(walk->Steps.size(), 2u);
    EXPECT_EQ(walk->Steps[1].Type, Tovasi::FlowTransferType::Time_Waiting);
    EXPECT_FALSE(transfers.GetInfo("Quiet")->IsTransferEnd);
    EXPECT_EQ(transfers.GetInfo("Missing"), nullptr);
    Platform::Reset();
    fs::remove_all(root);
}

}  // namespace
