/*
 * Runs a float, a named colour and a main-colour alpha tween side by side on one material, and
 * steps the engine to half time and then to the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/render/Material.h"
#include "platform/tween/MaterialTweens.h"

using namespace Platform;

namespace {

class MaterialTweenTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

}  // namespace

TEST_F(MaterialTweenTest, NamedPropertiesAndTheMainColourMoveToTheirEnds) {
    auto m = std::make_shared<Material>(Shader::Find("UI/Default"));
    m->SetFloat("_Size", 0);
    DOFloat(m.get(), 4, "_Size", 1.0f)->SetEase(Ease::Linear);
    DOColor(m.get(), Color(1, 0, 0, 1), "_Tint", 1.0f)->SetEase(Ease::Linear);
    DOFade(m.get(), 0.25f, 1.0f)->SetEase(Ease::Linear);
    Engine::Step(0.5f);
    // Linear from 0 to 4 over 1 s, so half a second gives 2.
    EXPECT_NEAR(m->GetFloat("_Size"), 2, 1e-4f);
    Engine::Step(0.5f);
    EXPECT_NEAR(m->GetFloat("_Size"), 4, 1e-4f);
    EXPECT_NEAR(m->GetColor("_Tint").r, 1, 1e-4f);
    EXPECT_NEAR(m->color().a, 0.25f, 1e-4f);
    // A null material yields a null tween.
    EXPECT_EQ(DOFloat(nullptr, 1, "_Size", 1), nullptr);
}
