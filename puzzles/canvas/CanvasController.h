#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/RenderTexture.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/canvas/CanvasEvents.h"
#include "puzzles/canvas/PageConfig.h"
#include "puzzles/canvas/UndoManager.h"

namespace Tovasi::Puzzles {
class PaintingDripPool;
class PaintingParticlePlayer;
}  // namespace Tovasi::Puzzles

namespace Tovasi::Canvas {

class BackLayerController;
class CanvasCameraController;

// The colour of the region being painted, set by the main painting and read by brush filters.
struct RegionColor {
    bool IsDirty = false;
    Platform::Color CurrentRegion;
};

// An axis-aligned box in world space (centre and size).
struct CanvasBounds {
    Platform::Vector3 center;
    Platform::Vector3 size;
    // The x, y extent decides: positions come from the screen at the controller's depth.
    bool Contains(Platform::Vector3 p) const {
        return p.x >= center.x - size.x * 0.5f && p.x <= center.x + size.x * 0.5f && p.y >= center.y - size.y * 0.5f &&
               p.y <= center.y + size.y * 0.5f;
    }
};

// The application's globally selected page, which a canvas takes over its own.
struct AppData {
    static std::shared_ptr<PageConfig>& SelectedPageConfig();
};

// The drawing surface of the painting puzzles: a page copied into the back layer, the layers
// around it, the undo history and the page's copy on disk.
class CanvasController : public Platform::Behaviour {
public:
    float Width = 0, Height = 0;
    Platform::Vector2 WorldSpaceSize;
    float CamMaxZoomInPercent = 500;
    std::shared_ptr<Canvas::PageConfig> PageConfig;
    std::shared_ptr<Platform::Texture2D> OutlineTexture, RegionTexture;
    float OutlineLayerOffset = -25;
    Platform::Ref<Canvas::BackLayerController> BackLayerController;
    Platform::Ref<Platform::SceneObject> OutlineLayer;
    Platform::Ref<Canvas::CanvasCameraController> CanvasCameraController;
    float BackLayerOffset = 100;
    float BrushOffset = 50;
    int BrushLayerId = 9, TempRenderLayerId = 10;
    std::unique_ptr<Canvas::UndoManager> UndoManager;
    int HistorySize = 10;
    int PreviewIconWidth = 440, PreviewIconHeight = 330;
    Platform::Color DefaultBGColor{0, 0, 0, 1};
    Platform::Vector2 RenderTextureSize;
    bool ForceClearOnStart = false;
    int InputTresholdMargin = 300;
    CanvasBounds inputBounds;
    Platform::Event<Canvas::PageConfig*> OnPageChange;
    bool hasOutline = false;
    bool IsRecordUndo = true;
    FloatEvent ScoreEvent;
    // Called by ClearCanvas to drop every live ink drip (the paint kit's drip pool).
    std::function<void()> RemoveAllDrip;
    // The ink drips of this canvas (made by the paint kit on first use); setting one also sets
    // RemoveAllDrip to clear it.
    void SetDripPool(std::shared_ptr<Puzzles::PaintingDripPool> pool);
    Puzzles::PaintingDripPool* GetDrip() const { return m_dripPool.get(); }
    bool ExistDripPool() const { return m_dripPool != nullptr; }
    void RecycleDrip(Puzzles::PaintingParticlePlayer* drip);

    static constexpr const char* SAVES_FOLDER = "Saves";
    static constexpr const char* ICONS_FOLDER = "icons";
    // The page copy is a lossless image with alpha; older runs wrote JPEG copies.
    static constexpr const char* COPY_EXTENSION = ".png";
    static constexpr const char* OLD_COPY_EXTENSION = ".jpg";

    void Init();
    bool IsInitialized() const { return m_isInitialized; }
    void SetActivePageConfig(std::shared_ptr<Canvas::PageConfig> page);
    void ClearCanvas();
    void ClearCanvas(std::shared_ptr<Platform::Texture2D> texture);
    void CreateBackLayer();
    void RemoveBackLayer();
    Canvas::BackLayerController* PaintOnCloneLayer();
    void RemoveCloneBackLayer();
    Canvas::BackLayerController* ClonedBackLayer() const { return m_clonedBackLayer.Get(); }
    void RefreshCanvasProperty();
    Platform::Vector2 CanvasWorldSize() const;
    Platform::RawImage* PaintingRelatedImage() const;
    void SetPaintingRelative(Platform::RectTransform* relative) { m_paintingRelative = relative; }
    Platform::RectTransform* PaintingRelative() const { return m_paintingRelative.Get(); }
    void SetRegionColor(Platform::Color color);
    Platform::Color GetRegionColor() const;
    void CreateRegionColor() { m_regionColor = std::make_unique<Canvas::RegionColor>(); }
    Canvas::RegionColor* GetRegionColorObject() const { return m_regionColor.get(); }
    bool isCoordWithinRect(Platform::Vector3 position) const { return inputBounds.Contains(position); }
    void Undo();
    void Redo();
    void SetDoSaveFile(bool save) { m_doSaveFile = save; }

    // ---- for the brush pipeline and the input controllers ----
    // Texture coordinates (0..1) of a world position on the back layer.
    Platform::Vector2 WorldToTextureUV(Platform::Vector3 world) const;
    // The same in pixels of the texture strokes go to.
    Platform::Vector2 WorldToTexturePixel(Platform::Vector3 world) const;
    // `tile` (optional) is laid over the whole back layer and multiplies the stamp's colour.
    void QueueStamp(const std::shared_ptr<Platform::Texture2D>& texture, Platform::Vector2 pixel, float size,
                    Platform::Color color, const std::shared_ptr<Platform::Texture2D>& tile = nullptr);
    // The texture strokes go to now (the clone while one exists).
    std::shared_ptr<Platform::RenderTexture> PaintTarget() const;
    // Stores the undo state of the back layer before a stroke.
    void StoreUndoState();
    // Adds the layer as it is now to the undo history and writes the page copy.
    void CompleteSnapshot();

    // ---- the page copy on disk ----
    static std::string CopyPath(const std::string& uniqueId, const char* extension);
    static std::string IconPath(const std::string& uniqueId, const char* extension);
    // Writes the back layer and its icon at the end of the frame.
    void SaveToDisk();
    // Hands them to the page copy writer now (see PageCopyWriter); false when the page is not saved.
    bool WritePageCopy();
    // Reads the page's copy into the back layer; false when there is none readable.
    bool LoadPageCopy();
    // Removes every page copy and icon (a new game starts from clean pages).
    static void ClearPageCopies();

    template <class V>
    void Reflect(V& v) {
        v("CamMaxZoomInPercent", CamMaxZoomInPercent);
        v("OutlineLayerOffset", OutlineLayerOffset);
        v("BackLayerOffset", BackLayerOffset);
        v("BrushOffset", BrushOffset);
        v("BrushLayerId", BrushLayerId);
        v("TempRenderLayerId", TempRenderLayerId);
        v("HistorySize", HistorySize);
        v("PreviewIconWidth", PreviewIconWidth);
        v("PreviewIconHeight", PreviewIconHeight);
        v("DefaultBGColor", DefaultBGColor);
        v("ForceClearOnStart", ForceClearOnStart);
        v("InputTresholdMargin", InputTresholdMargin);
        v("IsRecordUndo", IsRecordUndo);
        v("m_doSaveFile", m_doSaveFile);
        v("m_paintingRelative", m_paintingRelative);
        Platform::ReflectAssetField(v, "PageConfig", PageConfig, m_pageConfigPath);
    }

protected:
    void OnDestroy() override;

private:
    Platform::Routine SaveAtEndOfFrame();
    void ClearPending(std::shared_ptr<Platform::Texture> texture);

    int m_sampleTime = 256;
    Platform::Ref<Platform::RectTransform> m_paintingRelative;
    Platform::Ref<Canvas::BackLayerController> m_clonedBackLayer;
    bool m_doSaveFile = false;
    bool m_isInitialized = false;
    std::unique_ptr<Canvas::RegionColor> m_regionColor;
    std::shared_ptr<Platform::Texture2D> tmpTexture2D;
    int oldWIdth = -1, oldHeight = -1;
    std::string m_pageConfigPath;
    std::shared_ptr<Puzzles::PaintingDripPool> m_dripPool;
};

}  // namespace Tovasi::Canvas
