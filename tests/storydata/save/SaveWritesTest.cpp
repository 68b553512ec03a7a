// Every write of the save facade reaches the disk at once: a run that ends without writing back
// (killed, crashed) resumes from its last write.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "storydata/save/DeviceCacher.h"
#include "support/DataFolderTest.h"

using namespace Tovasi::GameFlow;

namespace {

class SaveWritesTest : public TestSupport::DataFolderTest {
protected:
    SaveWritesTest() : DataFolderTest("tovasi-save-writes") {}
};

TEST_F(SaveWritesTest, AKilledRunResumesFromItsLastWrite) {
    DeviceCacher::Init(true);
    auto position = std::make_shared<FlowData>(Chapter::Ch2, 3);
    position->PassGroups = {20301};
    DeviceCacher::SaveFlowData(FlowMode::Ingame, position, true);
    DeviceCacher::SavePassChapter(FlowMode::Ingame, Chapter::Ch1, false);
    DeviceCacher::SaveMotion(true);

    // No write-back: everything in memory goes, as when the process is killed.
    Platform::Reset();
    Platform::Application::SetPersistentDataPath(m_dir.string());
    DeviceCacher::Init(true);
    EXPECT_EQ(*DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData(), *position);
    EXPECT_TRUE(DeviceCacher::GetPassChapter(Chapter::Ch1));
    EXPECT_TRUE(DeviceCacher::IsMotion());
}

}  // namespace
