#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/ParticleSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Color.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "services/common/OSShuffleGroup.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/PigmentSetting.h"

namespace Tovasi::Canvas {
class CanvasController;
}

namespace Tovasi::Puzzles {

// One region of the main painting: where it lies, the ink it wants, its finished look and its
// two areas (its own, and a wider lease area that helps the pick while the ink matches).
struct PrerenderImageSetting {
    Platform::Ref<Platform::Transform> PrerenderPoint;
    PigmentColor InkingColor = PigmentColor::Unknown;
    Platform::Ref<Platform::Graphic> PrerenderImage;
    Platform::Ref<Platform::Collider2D> AreaCollider;
    Platform::Ref<Platform::Collider2D> AreaColliderLease;
    bool IsLeaseArea = false;
    bool IsComplete = false;
    // The region's grey in the region texture, and the drawing colour of InkingColor; both are
    // read when the puzzle is entered.
    Platform::Color RegionColor = Platform::Color::Clear();
    Platform::Color InkColor = Platform::Color::Clear();

    // Reads the region's grey under its point and the ink's drawing colour.
    void InitPrerenderSetting(const Canvas::CanvasController& canvas, const Platform::Texture2D* regionTexture,
                              PigmentType type);
    // Shows the overlay at that alpha (and the object with it), or hides it at alpha 0.
    void SetOverlay(bool shown, float alpha) const;

    template <class V>
    void Reflect(V& v) {
        v("PrerenderPoint", PrerenderPoint);
        v("InkingColor", InkingColor);
        v("PrerenderImage", PrerenderImage);
        v("AreaCollider", AreaCollider);
        v("AreaColliderLease", AreaColliderLease);
        v("IsLeaseArea", IsLeaseArea);
        v("IsComplete", IsComplete);
        v("RegionColor", RegionColor);
        v("InkColor", InkColor);
    }
};

// A group of line keys authored inline and handed out as the shuffle groups do: in order, a new
// shuffled order once all were used (the first use shuffles). An empty group gives "".
struct MainPaintLines {
    std::vector<PuzzleOS> Info;

    std::string Text();

    template <class V>
    void Reflect(V& v) {
        v("Info", Info);
    }

private:
    std::size_t m_next = SIZE_MAX;
};

// The inner-monologue lines of a wrong, repeated or right stroke in one chapter (Unknown: any).
struct MainPaintOSInfo {
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    MainPaintLines DupPaintOS, IncorrectColorOS, IncorrectPositionOS, IncorrectBothOS, CorrectPaintOS;

    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("DupPaintOS", DupPaintOS);
        v("IncorrectColorOS", IncorrectColorOS);
        v("IncorrectPositionOS", IncorrectPositionOS);
        v("IncorrectBothOS", IncorrectBothOS);
        v("CorrectPaintOS", CorrectPaintOS);
    }
};

// Where a left painting is kept and which character shows its picture.
struct PaintingSavefileSetting {
    std::string SavefileName = "MainPaint";
    std::string ToUpdateNPC;

    template <class V>
    void Reflect(V& v) {
        v("SavefileName", SavefileName);
        v("ToUpdateNPC", ToUpdateNPC);
    }
};

// The finished-region effect: particles shaped like the region's paint, and the cross-fade that
// clears the region's strokes under its overlay.
struct MainPaintFX {
    static constexpr const char* SHADER_NAME = "Hidden/ClearSelectColor";

    Platform::Ref<Platform::ParticleSystem> Effect;

    void Init(const std::shared_ptr<Platform::RenderTexture>& canvasTexture);
    // Copies the painting into the destination: clip mode 1 removes the selected region's paint,
    // -1 keeps only that paint (the region is where the grey texture's red matches).
    static void BlitEffectTexture(const Platform::Texture& painting, Platform::RenderTexture& destination,
                                  const Platform::Texture2D& grey, Platform::Color regionColor, int clipMode);
    void PlayParticle(const Platform::Texture& painting, const Platform::Texture2D& grey, Platform::Color regionColor);
    static void ClearCrossFade(const Platform::Texture& painting, Platform::RenderTexture& destination,
                               const Platform::Texture2D& grey, Platform::Color regionColor) {
        BlitEffectTexture(painting, destination, grey, regionColor, 1);
    }
    const std::shared_ptr<Platform::Texture2D>& EffectTexture() const { return m_texture2DCache; }

    template <class V>
    void Reflect(V& v) {
        v("Effect", Effect);
    }

private:
    std::shared_ptr<Platform::RenderTexture> m_effectTexture;
    std::shared_ptr<Platform::Texture2D> m_texture2DCache;
};

}  // namespace Tovasi::Puzzles
