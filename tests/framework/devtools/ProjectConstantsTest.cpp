/*
 * Checks how constants for sorting layers, layers and tags behave against the project's current
 * settings. SetUp registers a known table of sorting layers, and the tests apply layer infos to
 * renderers and canvases or replace the table to make a constant stale. Text and validation are
 * judged against the table at the time of the call. Changes to ordinary layers are followed
 * through a small object tree.
 */
#include <gtest/gtest.h>

#include "framework/devtools/ProjectConstants.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteRenderer.h"

namespace {

using namespace Orvane::Projects;

class ProjectConstantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        // A layer's place in this list is its order and has nothing to do with its id: Effects has
        // id 93 but stands at position 2.
        SortingLayers::Set({{0, "Default"}, {417, "Background"}, {93, "Effects"}});
    }
};

TEST_F(ProjectConstantsTest, ChangeSortingLayerMovesEveryKindOfRenderer) {
    auto* obj = Platform::SceneObject::Create("Drawn");
    auto* mesh = obj->AddComponent<Platform::MeshRenderer>();
    auto* sprite = Platform::SceneObject::Create("Sprite")->AddComponent<Platform::SpriteRenderer>();
    auto* canvas = Platform::SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
    const SortingLayerInfo effects(93, "Effects");

    // Without a third argument the order is 0.
    ProjectExtension::ChangeSortingLayer(mesh, effects);
    EXPECT_EQ(mesh->sortingLayerName, "Effects");
    EXPECT_EQ(mesh->sortingLayerID, 93);
    EXPECT_EQ(mesh->sortingOrder, 0);
    ProjectExtension::ChangeSortingLayer(mesh, SortingLayerInfo(417, "Background"), 4);
    EXPECT_EQ(mesh->sortingLayerName, "Background");
    EXPECT_EQ(mesh->sortingLayerID, 417);
    EXPECT_EQ(mesh->sortingOrder, 4);

    ProjectExtension::ChangeSortingLayer(sprite, effects, -2);
    EXPECT_EQ(sprite->sortingLayerName, "Effects");
    EXPECT_EQ(sprite->sortingOrder, -2);

    // The layer is set by name: the project's id for that name wins over a stale constant's.
    ProjectExtension::ChangeSortingLayer(canvas, SortingLayerInfo(5, "Effects"), 7);
    // The info carried id 5, yet the canvas ends up with 93, the id registered under the name
    // Effects.
    EXPECT_EQ(canvas->sortingLayerID, 93);
    EXPECT_EQ(canvas->sortingOrder, 7);
}

TEST_F(ProjectConstantsTest, SortingLayerTextShowsTheCurrentOrderAndValidateNamesWhatIsGone) {
    SortingLayerInfo effects(93, "Effects");
    EXPECT_EQ(effects.ToString(), "[SortingLayer] #2 Effects (Id: 93)");
    // The info was built before this swap, so printing #0 shows that the position is looked up on
    // each call and not stored.
    SortingLayers::Set({{93, "Effects"}, {0, "Default"}});
    EXPECT_EQ(effects.ToString(), "[SortingLayer] #0 Effects (Id: 93)");

    std::vector<std::string> errors;
    int capture = Platform::Log::AddCapture([&](Platform::LogLevel level, const std::string& line) {
        if (level == Platform::LogLevel::Error) errors.push_back(line);
    });
    SortingLayerInfo::Validate(93, "Effects");
    // Neither the name nor the id is in the table, and each is reported by itself, the name first.
    // The call above matches on both and logs nothing.
    SortingLayerInfo::Validate(12, "Gone");
    // The capture refers to the local errors vector, so it must be removed before that goes out of
    // scope.
    Platform::Log::RemoveCapture(capture);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"SortingLayer \"Gone\" was deleted or changed!! Please re-generate again.",
                                        "SortingLayer \"12\" was deleted or changed!! Please re-generate again."}));
}

TEST_F(ProjectConstantsTest, BuiltInLayersAndTagsAndLayerChangesOfAWholeTree) {
    // Layer 7 counts as built in while tag 7 does not, so the two kinds cannot share one limit.
    EXPECT_TRUE(LayerInfo(7, "Water").IsBuildInTag);
    EXPECT_FALSE(LayerInfo(8, "Puzzle").IsBuildInTag);
    EXPECT_TRUE(TagInfo(6, "Player").IsBuildInTag);
    EXPECT_FALSE(TagInfo(7, "NPC").IsBuildInTag);

    auto* root = Platform::SceneObject::Create("Root");
    auto* child = Platform::SceneObject::Create("Child");
    auto* grandchild = Platform::SceneObject::Create("Grandchild");
    child->GetTransform()->SetParent(root->GetTransform(), false);
    grandchild->GetTransform()->SetParent(child->GetTransform(), false);
    ProjectExtension::ChangeLayerIncludeChildren(root, LayerInfo(9, "Puzzle"));
    EXPECT_EQ(root->Layer(), 9);
    EXPECT_EQ(grandchild->Layer(), 9);
    // The change runs downwards only: the parent above keeps 9.
    ProjectExtension::ChangeLayerIncludeChildren(grandchild, LayerInfo(3, "Other"));
    EXPECT_EQ(grandchild->Layer(), 3);
    EXPECT_EQ(child->Layer(), 9);
}

}  // namespace
