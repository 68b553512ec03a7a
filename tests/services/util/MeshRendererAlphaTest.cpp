/*
 * Checks that fading a mesh renderer changes only that renderer's material, even when several
 * share one. Two renderers start on the same material and a third has one with no colour set; the
 * alpha is then changed singly and through a list, with and without the activity check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "services/util/UIHepler.h"

using namespace Platform;
using Tovasi::UIHepler;

namespace {

class MeshRendererAlphaTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    static MeshRenderer* Mesh(const char* name, std::shared_ptr<Material> shared) {
        auto* r = SceneObject::Create(name)->AddComponent<MeshRenderer>();
        r->sharedMaterial = std::move(shared);
        return r;
    }
};

TEST_F(MeshRendererAlphaTest, AlphaOfTheRenderersOwnMainColourWithActivityCheck) {
    auto shared = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    shared->SetColor(Color{0.2f, 0.4f, 0.6f, 1});
    MeshRenderer* a = Mesh("a", shared);
    MeshRenderer* b = Mesh("b", shared);
    MeshRenderer* plain = Mesh("plain", std::make_shared<Material>(Shader::Find("Sprites/Default")));

    // The renderer gets a material of its own: a shows alpha 0.5, while the shared one stays at 1
    // and b still points to it.
    UIHepler::SetMeshRendererAlpha(a, 0.5f, false);
    EXPECT_EQ(a->sharedMaterial->color(), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_FLOAT_EQ(shared->color().a, 1);  // other holders of the material keep theirs
    EXPECT_EQ(b->sharedMaterial, shared);
    UIHepler::SetMeshRendererAlpha(plain, 0.25f, false);
    EXPECT_EQ(plain->sharedMaterial->color(), (Color{1, 1, 1, 0.25f}));  // no main colour: white

    std::vector<MeshRenderer*> both = {a, b};
    // Alpha 0 with the check on switches both objects off. Now b leaves the shared material too,
    // whose alpha is still 1.
    UIHepler::SetMeshRendererAlpha(both, 0, true);
    EXPECT_FALSE(a->Owner()->ActiveSelf());
    EXPECT_FALSE(b->Owner()->ActiveSelf());
    EXPECT_FLOAT_EQ(b->sharedMaterial->color().a, 0);
    EXPECT_FLOAT_EQ(shared->color().a, 1);
    // A visible alpha with the check on switches the objects back on.
    UIHepler::SetMeshRendererAlpha(both, 0.5f, true);
    EXPECT_TRUE(a->Owner()->ActiveSelf());
    EXPECT_TRUE(plain->Owner()->ActiveSelf());
    UIHepler::SetMeshRendererAlpha(static_cast<MeshRenderer*>(nullptr), 0, true);  // ignored
}

}  // namespace
