/*
 * Loads templates and sprites by name and checks what is held afterwards. A unit maps keys to
 * paths; the table, the package and the loader are other routes to such loads, in blocking or
 * routine form. Entries and loaded assets are separate things: clearing a unit drops the assets
 * and leaves the entries. Packages and the loader work on units through pointers, so a unit must
 * outlive its use there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../assetbundle/BundleTestSupport.h"
#include "framework/resources/BaseResource.h"
#include "framework/resources/ResourceLoader.h"
#include "framework/resources/ResourceUnit.h"
#include "framework/resources/SpriteResource.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "support/DataFolderTest.h"

namespace LegacyTest {
enum class TitleView { Intro = 0, Outro = 1 };
// The names listed here serve as keys: Initialize<TitleView> makes an entry "Intro" with the path
// "Intro", and the type's name becomes the unit's name.
PLATFORM_ENUM(TitleView, Intro, Outro)
}  // namespace LegacyTest

namespace {

using LegacyTest::TitleView;
using Orvane::ResourceUnit;

class LegacyResourceTest : public TestSupport::DataFolderTest {
protected:
    LegacyResourceTest() : DataFolderTest("legacy") {}
    void SetUp() override {
        DataFolderTest::SetUp();
        Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/resources");
    }
    // Runs a routine to its end with no owner object. The result of StepUntil is dropped, so a
    // routine that never ends shows up in the caller's checks and not here.
    static void Run(Platform::Routine r) {
        auto h = Platform::Routines::Start(nullptr, std::move(r));
        BundleTest::StepUntil([&] { return !h.IsRunning(); }, 20);
    }
};

class TitleViews : public Orvane::BaseResource<TitleView> {
public:
    // No trailing slash here, while the unit is given "Views/Title/"; both reach the same
    // templates.
    TitleViews() { m_root = "Views/Title"; }
};

TEST_F(LegacyResourceTest, UnitFromAnEnumerationAndTheTableLoadTheSameTemplates) {
    ResourceUnit unit;
    unit.Initialize<TitleView>("Views/Title/");
    EXPECT_EQ(unit.Count(), 2u);
    EXPECT_EQ(unit.PathOf("Intro"), "Intro");
    EXPECT_EQ(unit.UnitName(), "TitleView");
    unit.Load();
    ASSERT_TRUE(unit.Get("Intro"));
    EXPECT_EQ(unit.GetByKey(TitleView::Outro)->Root()->Name(), "Outro");
    EXPECT_TRUE(unit.IsLoaded());

    TitleViews table;
    table.Load();
    // Compares the templates themselves, not their names: two separate loads share one template.
    EXPECT_EQ(table.Get(TitleView::Intro), unit.Get("Intro"));
    TitleViews later;
    bool called = false;
    Run(later.LoadAsync([&] { called = true; }));
    EXPECT_TRUE(called);
    EXPECT_EQ(later.Get(TitleView::Outro), unit.Get("Outro"));

    unit.Add("Intro", "Other");
    EXPECT_EQ(unit.PathOf("Intro"), "Intro");  // present already: kept
    unit.Replace("Intro", "Other");
    EXPECT_EQ(unit.PathOf("Intro"), "Other");
    unit.Clear();
    EXPECT_FALSE(unit.IsLoaded());
    EXPECT_FALSE(unit.Get("Outro"));
    // Clear drops the loaded templates but keeps both entries.
    EXPECT_EQ(unit.Count(), 2u);
}

TEST_F(LegacyResourceTest, AsyncUnitLoadRaisesItsEventsInOrder) {
    std::vector<std::string> seen;
    // The listeners write to seen by reference, so it is declared before the units and outlives
    // them.
    auto watch = [&](ResourceUnit& u) {
        u.OnLoadStart.Add(Platform::Event<>::Listener::Lambda([&] { seen.push_back("start"); }));
        u.OnLoadProgress.Add(
            Platform::Event<float>::Listener::Lambda([&](float p) { seen.push_back(std::to_string(p).substr(0, 3)); }));
        u.OnLoadComplete.Add(Platform::Event<>::Listener::Lambda([&] { seen.push_back("complete"); }));
    };
    ResourceUnit empty;
    watch(empty);
    Run(empty.LoadAsync([&] { seen.push_back("callback"); }));
    // With no entries there is no progress event, but the other three still come.
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "callback", "complete"}));

    seen.clear();
    ResourceUnit unit;
    unit.Initialize<TitleView>("Views/Title/");
    watch(unit);
    Run(unit.LoadAsync([&] { seen.push_back("callback"); }));
    // Progress is the share of entries already done: 0/2 = 0.0, then 1/2 = 0.5. 1.0 is not raised,
    // as completion has its own event, which follows the callback.
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "0.0", "0.5", "callback", "complete"}));
    EXPECT_TRUE(unit.Get("Outro"));

    // The stored callback comes again when the loader loads the unit once more.
    seen.clear();
    bool done = false;
    Orvane::ResourceLoader::I()->Load(&unit, [&] { done = true; });
    BundleTest::StepUntil([&] { return done; }, 20);
    // The loader's own callback just sets done, so this entry comes from the callback the unit
    // kept from LoadAsync.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "callback"), 1);
}

TEST_F(LegacyResourceTest, PackageLoadsWholeUnitsOrSingleEntries) {
    ResourceUnit whole, single;
    whole.Initialize<TitleView>("Views/Title/");
    single.Initialize<TitleView>("Views/Title/");
    Orvane::ResourcePackage package;
    package.Resource() = {{&whole, ResourceUnit::All}, {&single, "Outro"}};
    package.Load();
    EXPECT_TRUE(package.IsLoaded());
    EXPECT_TRUE(whole.IsLoaded());
    EXPECT_TRUE(single.Get("Outro"));
    EXPECT_FALSE(single.Get("Intro"));
    // One of its two entries is loaded, so the unit does not count as loaded, though the package
    // does: it asked for no more than that.
    EXPECT_FALSE(single.IsLoaded());
    package.Clear();
    EXPECT_FALSE(package.IsLoaded());
    EXPECT_FALSE(whole.Get("Intro"));

    package.PreResources() = {{&single, "Intro"}};
    bool called = false;
    // "Intro" had not been loaded in single before, so finding it afterwards shows that the
    // PreResources list is loaded too.
    Run(package.LoadAsync([&] { called = true; }));
    EXPECT_TRUE(called);
    EXPECT_TRUE(package.IsLoaded());
    EXPECT_TRUE(single.Get("Intro"));
}

TEST_F(LegacyResourceTest, DuplicateSpriteNameIsLoggedAndTheFirstKept) {
    Orvane::SpriteResource sprites("Sprites");
    Platform::LogCapture log;
    sprites.Load();
    EXPECT_EQ(sprites.Count(), 2u);
    // The number 1 finds the sprite named "1". Two sprites have that name, and the texture width
    // tells which one was kept.
    ASSERT_TRUE(sprites.Get(1));
    EXPECT_EQ(sprites.Get(1)->GetTexture()->Width(), 1);  // "Sprites/1", not "Sprites/sub/1"
    ASSERT_TRUE(sprites.Get("2"));
    bool logged = false;
    for (const auto& [level, line] : log.lines)
        logged |= level == Platform::LogLevel::Error && line.find("Duplicate sprite name '1'") != std::string::npos;
    EXPECT_TRUE(logged);
    sprites.Clear();
    EXPECT_FALSE(sprites.Get(1));
}

}  // namespace
