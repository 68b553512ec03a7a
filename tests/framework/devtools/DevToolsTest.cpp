/*
 * Covers two unrelated groups of developer tools. The first is small helpers for hex colours, lap
 * times and benchmark text. The second handles missing references: a reporter groups messages by
 * path under one selecter each, and each report finds its target below a given root and copies the
 * reported field from a source to a prefab. Platform::Reset runs before a test first touches scene
 * objects or the engine clock.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/devtools/DevTools.h"
#include "framework/devtools/MissingReference.h"
#include "framework/view/BaseBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"

using namespace Orvane;
using namespace Orvane::Validators;
using Platform::SceneObject;

namespace {

TEST(DevToolsTest, HexColoursStopwatchAndBenchmarkLine) {
    Platform::Color c = ColorHelper::HexToColor("FF8000");
    EXPECT_FLOAT_EQ(c.r, 1);
    // Hex 80 is 128, and six digits carry no alpha, so alpha comes out as 1.
    EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_FLOAT_EQ(c.a, 1);
    // The text splits into the pairs " f", "0a" and "0B", which makes green 10.
    EXPECT_FLOAT_EQ(ColorHelper::HexToColor(" f0a0Bzz").g, 10 / 255.0f);  // space around one digit; the rest ignored
    // One is too short, one has a leading # that is not a digit, and one holds letters beyond F.
    for (const char* bad : {"FF80", "#FF8000", "GG0000"})
        EXPECT_THROW(ColorHelper::HexToColor(bad), std::invalid_argument) << bad;

    Platform::Reset();
    StopWatch watch;
    watch.Start();
    Platform::Engine::Step(0.5f);
    watch.Stop();
    Platform::Engine::Step(0.25f);
    watch.Stop();  // both laps from the same start
    ASSERT_EQ(watch.Ticks().size(), 2u);
    // Stop does not restart the watch: the laps are 0.5 and 0.5 + 0.25 = 0.75, and the total adds
    // both to 1.25.
    EXPECT_NEAR(watch.Ticks()[1], 0.75f, 1e-5f);
    EXPECT_NEAR(watch.Total(), 1.25f, 1e-5f);

    double now = 100;
    // The clock is passed in and reads now by reference, so raising now by 75.5 seconds gives 1
    // minute 15.5 seconds.
    BenchmarkHelper bench("load", [&] { return now; });
    now += 75.5;
    EXPECT_EQ(bench.Finish(), "load benchmark: 01:15.500");
    // 3661.25 seconds are 61 minutes and 1.25 seconds, and the minutes wrap at 60 to 01.
    EXPECT_EQ(BenchmarkHelper::FormatElapsed(3600 + 61.25), "01:01.250");  // hours are not shown
}

SceneObject* Child(SceneObject* parent, const char* name) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    return o;
}

TEST(MissingReferenceTest, TargetsAreFoundByPathBelowTheRoot) {
    Platform::Reset();
    SceneObject* root = SceneObject::Create("Panel(Clone)");
    SceneObject* a = Child(root, "A");
    SceneObject* b = Child(a, "B");
    Child(a, "B");  // a second of the same name: the first wins
    SceneObject* host = SceneObject::Create("host");
    auto* report = host->AddComponent<MissingReferenceReport>();
    // With several names the first is skipped and the rest are walked down from the root, so
    // Other/A/B still reaches B. A path of one name is compared with the root itself.
    struct Case {
        std::vector<std::string> path;
        SceneObject* target;
    } cases[] = {
        {{"Other", "A", "B"}, b},  // the root's own name is not compared
        {{"Panel"}, root},         // "(Clone)" dropped
        {{"Other"}, nullptr},     {{}, nullptr}, {{"Panel", "A", "C"}, nullptr},
    };
    for (const auto& c : cases) {
        MessageInfo m;
        m.FullPath = c.path;
        m.SceneObject = host;
        // One report serves all cases, so each call has to replace the path of the case before.
        report->Initialize(m);
        // The message came in with host set; Initialize drops that reference.
        EXPECT_FALSE(report->Message().SceneObject);
        EXPECT_EQ(report->GetTarget(root), c.target) << c.path.size();
    }
}

TEST(MissingReferenceTest, ReportsGroupByPathAndCopyAFieldOver) {
    Platform::Reset();
    SceneObject* templ = SceneObject::Create("Selecter");
    auto* selecterTemplate = templ->AddComponent<MissingReferenceSelecter>();
    SceneObject* list = SceneObject::Create("List");
    SceneObject* reporterObj = SceneObject::Create("Reporter");
    auto* reporter = reporterObj->AddComponent<MissingReferenceReporter>();
    // The template and the list root have to be in place before SetReport, which builds the
    // selecters from them.
    reporter->m_template = selecterTemplate;
    reporter->m_root = list->GetTransform();

    // The broken field lives on a copy; the template lacks it.
    SceneObject* source = SceneObject::Create("Source");
    auto* filled = Child(source, "Item")->AddComponent<BasicEditorAttribute>();
    filled->m_int = 42;
    SceneObject* prefab = SceneObject::Create("Prefab");
    auto* empty = Child(prefab, "Item")->AddComponent<BasicEditorAttribute>();

    MessageInfo m;
    m.Type = InvalidType::Miss;
    m.MemberName = "m_int";
    m.ComponentType = "Orvane.BasicEditorAttribute";
    m.FullPath = {"Prefab", "Item"};
    m.Path = "Prefabs/Prefab";
    // Differs only in Path, so the three messages passed below form two groups, of two and one.
    MessageInfo other = m;
    other.Path = "Prefabs/Other";
    reporter->SetReport({m, m, other});
    ASSERT_EQ(reporter->Reports().size(), 2u);
    MissingReferenceSelecter* selecter = reporter->Reports().at("Prefabs/Prefab").Get();
    ASSERT_NE(selecter, nullptr);
    EXPECT_EQ(selecter->m_reports.size(), 2u);
    EXPECT_EQ(selecter->m_path, "Prefabs/Prefab");
    EXPECT_EQ(selecter->Owner()->Name(), "Prefab");
    EXPECT_FALSE(selecter->Owner()->ActiveSelf());
    EXPECT_EQ(selecter->Owner()->GetTransform()->Parent(), list->GetTransform());

    MissingReferenceReport* report = selecter->m_reports[0].Get();
    // ResetTarget picks the object to copy from, and UpdateChange then writes to the prefab. Item
    // is found below Source although the path starts with Prefab, as the first name is not
    // compared.
    report->ResetTarget(source);
    report->UpdateChange(prefab);
    EXPECT_EQ(empty->m_int, 42);
    EXPECT_FLOAT_EQ(empty->m_float, 3.3f);  // only the reported field

    int errors = 0;
    auto capture = Platform::Log::AddCapture([&](Platform::LogLevel level, const std::string& line) {
        errors += level == Platform::LogLevel::Error && line.find("Missing type information!") != std::string::npos;
    });
    MessageInfo unknown = m;
    unknown.ComponentType = "NoSuchType";
    report->Initialize(unknown);
    report->UpdateChange(prefab);
    Platform::Log::RemoveCapture(capture);
    EXPECT_EQ(errors, 1);

    // The owner is fetched first because Clear removes the selecter component, after which the
    // pointer must not be used.
    SceneObject* selecterObj = selecter->Owner();
    reporter->Clear();
    Platform::Engine::Step(1.0f / 60);
    EXPECT_TRUE(reporter->Reports().empty());
    EXPECT_EQ(selecterObj->GetComponent<MissingReferenceSelecter>(), nullptr);  // the object stays
}

}  // namespace
