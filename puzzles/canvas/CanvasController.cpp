/*
 * Runs a painting page: its size, layers, camera, undo history and saved copy. Init picks a page
 * and SetActivePageConfig builds what it needs, in an order that matters: layer, then camera,
 * which targets the layer's texture, then history, then the stored copy or a clear. Strokes arrive
 * through QueueStamp and wait in the camera's command buffer until it renders. CompleteSnapshot
 * then records the pixels and saves them through PageCopyWriter. While a cloned layer exists,
 * strokes and pixel conversion go to it, whereas undo and saving keep using the back layer.
 */
#include "puzzles/canvas/CanvasController.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/PaintShaders.h"
#include "platform/render/TextureIO.h"
#include "platform/serial/Register.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/PageCopyWriter.h"
#include "puzzles/paint/PaintingDripPool.h"
#include "storydata/save/DeviceCacher.h"

namespace Tovasi::Canvas {

using namespace Platform;
namespace fs = std::filesystem;

// Returned by reference so callers can assign the selection. The reset is registered once, on
// first use, and drops the page without destroying the static.
std::shared_ptr<PageConfig>& AppData::SelectedPageConfig() {
    static std::shared_ptr<PageConfig> selected;
    static bool reg = [] {
        RegisterReset([] { selected.reset(); });
        return true;
    }();
    (void)reg;
    return selected;
}

namespace {

// Page copies belong to the save they were painted in: a new game starts from clean pages.
[[maybe_unused]] const bool s_clearCopiesOnNewGame = [] {
    // The flow mode is ignored: whichever reset it is, the copies go.
    GameFlow::DeviceCacher::AddResetListener([](GameFlow::FlowMode) { CanvasController::ClearPageCopies(); });
    return true;
}();

// Page ids are joined to a folder path, so an id with a separator, such as "a/b", or one that is
// "." or ".." could name a place outside that folder.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

std::string DataFolder() {
    const std::string& folder = Application::PersistentDataPath();
    return folder.empty() ? "." : folder;
}

// A page's size comes from content and becomes textures of that size: it is refused, with the
// page named, unless it is a whole-pixel size a device can hold.
bool UsablePageSize(Canvas::PageConfig& page, Vector2 size) {
    constexpr float maxSide = 4096;
    // Phrased as what is accepted, so a NaN side fails the comparisons and is refused. A side of
    // 4096 passes and one of 0.5 does not.
    if (size.x >= 1 && size.y >= 1 && size.x <= maxSide && size.y <= maxSide) return true;
    const std::string name = page.UniqueId.empty() ? page.Name() : page.UniqueId;
    Log::Error("[CanvasController] page '" + name + "' Size " + std::to_string(size.x) + "x" + std::to_string(size.y) +
               " is not within 1.." + std::to_string(int(maxSide)) + "; the page is not used");
    return false;
}

}  // namespace

// Can be called again after a failure: the initialised flag is set only once a usable page is
// found. From then on further calls return at once.
void CanvasController::Init() {
    if (m_isInitialized) return;
    if (DefaultBGColor.a > 0 && DefaultBGColor.a < 1) {
        Log::Warning(
            "You can use only opaque color (a=1.0f) or totaly transparent (color = (0,0,0,0)). As your alpha is less "
            "than 1 i'll change Default BG color to (0,0,0,0)");
        DefaultBGColor = Color::Clear();
    }
    // The stored path is a fallback, read when no page was assigned directly.
    if (!PageConfig && !m_pageConfigPath.empty()) PageConfig = Resources::Load<Canvas::PageConfig>(m_pageConfigPath);
    // A page selected in AppData takes precedence over the component's own.
    std::shared_ptr<Canvas::PageConfig> page =
        AppData::SelectedPageConfig() ? AppData::SelectedPageConfig() : PageConfig;
    if (!page) {
        Log::Error("You have to provide page config for this component or set AppData.SelectedPageConfig");
        return;
    }
    if (!UsablePageSize(*page, page->GetSize())) return;
    // Set before the page is activated, so a listener of OnPageChange that calls Init returns
    // straight away.
    m_isInitialized = true;
    SetActivePageConfig(page);
    // This clear waits for the camera's next render, so it also wipes a copy that activating the
    // page has just loaded.
    if (ForceClearOnStart) ClearCanvas();
}

// Switches to a page, reusing the layer, outline and camera that already exist. A null page or one
// of unusable size leaves the current page untouched.
void CanvasController::SetActivePageConfig(std::shared_ptr<Canvas::PageConfig> page) {
    if (!page) return;
    const Vector2 size = page->GetSize();
    if (!UsablePageSize(*page, size)) return;
    PageConfig = page;
    Width = size.x;
    Height = size.y;
    inputBounds.center = GetTransform()->Position();
    // The margin is added on both sides: a width of 1000 with a margin of 50 gives 1100.
    inputBounds.size = {Width + 2.0f * InputTresholdMargin, Height + 2.0f * InputTresholdMargin, 1};

    const RuntimePlatform platform = Application::GetPlatform();
    const float screenSide = float(std::max(Screen::Width(), Screen::Height()));
    if ((platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer) && Width > screenSide) {
        Log::Info("im on slow mobile. Limit canvas size to the screen size");
        HistorySize = 5;
        // Keeps the page's proportions: a page of 3000 by 1500 on a screen whose longer side is
        // 2000 gets a texture of 2000 by 1000. Width and Height keep the page's own size.
        RenderTextureSize = {screenSide, Height * screenSide / Width};
    } else {
        RenderTextureSize = {Width, Height};
    }
    const int rtW = int(std::ceil(RenderTextureSize.x)), rtH = int(std::ceil(RenderTextureSize.y));
    // WritePageCopy reads the layer back into this texture, so it is remade when the pixel size
    // changes and kept otherwise.
    if (!tmpTexture2D || tmpTexture2D->Width() != rtW || tmpTexture2D->Height() != rtH) {
        tmpTexture2D = std::make_shared<Texture2D>(rtW, rtH, TextureFormat::RGBA32);
        tmpTexture2D->wrapMode = TextureWrapMode::Clamp;
    }

    if (auto* advanced = dynamic_cast<AdvancedPageConfig*>(page.get())) {
        OutlineTexture = advanced->OutlineTexture();
        RegionTexture = advanced->RegionTexture();
    } else {
        // Cleared so that the previous page's outline and regions do not carry over to a plain
        // page.
        OutlineTexture.reset();
        RegionTexture.reset();
    }
    hasOutline = OutlineTexture != nullptr;

    Canvas::BackLayerController* layer = BackLayerController.Get();
    if (!layer) {
        CreateBackLayer();
    } else if (layer->RenderTex() && (layer->RenderTex()->Width() != rtW || layer->RenderTex()->Height() != rtH)) {
        // A page of another size needs a layer of that size.
        Transform* relative = m_paintingRelative.Get();
        // Init makes a new texture object; the camera is still aimed at the old one until its
        // Refresh further down.
        layer->Init(this, relative ? static_cast<Transform*>(relative) : nullptr);
        layer->SetNewSize();
    } else {
        layer->SetNewSize();
    }

    if (hasOutline) {
        SceneObject* outline = OutlineLayer.Get();
        if (!outline) {
            outline = SceneObject::Create("Outline");
            outline->GetTransform()->SetParent(GetTransform(), false);
            outline->GetTransform()->SetLocalPosition({0, 0, OutlineLayerOffset});
            outline->SetLayer(0);
            OutlineLayer = outline;
        }
        outline->SetActive(true);
        RawImage* image = outline->GetComponent<RawImage>();
        if (!image) image = outline->AddComponent<RawImage>();
        image->SetTexture(OutlineTexture);
        RectTransform::Ensure(outline)->SetSizeDelta({Width, Height});
    } else if (SceneObject* outline = OutlineLayer.Get()) {
        // Hidden, not destroyed, so that a later page with an outline can use the same object.
        outline->SetActive(false);
    }

    Canvas::CanvasCameraController* camera = CanvasCameraController.Get();
    if (!camera) {
        // Inactive children are searched as well, so a camera that is switched off is found and no
        // second one is made.
        camera = Owner()->GetComponentInChildren<Canvas::CanvasCameraController>(true);
        if (!camera) {
            SceneObject* obj = SceneObject::Create("CanvasCamera");
            obj->GetTransform()->SetParent(GetTransform(), false);
            camera = obj->AddComponent<Canvas::CanvasCameraController>();
        }
        CanvasCameraController = camera;
    }
    // Init ends in a Refresh of its own, so on both paths the camera is aimed at the current layer
    // before the page is loaded below.
    if (!camera->Initialized)
        camera->Init(this);
    else
        camera->Refresh();

    if (!UndoManager)
        UndoManager = std::make_unique<Canvas::UndoManager>(HistorySize);
    else
        UndoManager->Reinit(HistorySize);
    oldWIdth = rtW;
    oldHeight = rtH;

    // A loaded copy is in the layer at once and can be recorded here as the start of the history.
    // A clear happens later, so its callback records that first state instead.
    if (LoadPageCopy()) {
        if (IsRecordUndo && BackLayerController) UndoManager->Record(BackLayerController->RenderTex()->Pixels());
    } else {
        ClearCanvas();
    }
    OnPageChange.Invoke(page.get());
}

// Leaves a request on the camera, which carries it out after its next render. A request made
// before then replaces the earlier one, callback included.
void CanvasController::ClearPending(std::shared_ptr<Texture> texture) {
    Canvas::CanvasCameraController* camera = CanvasCameraController.Get();
    if (RemoveAllDrip) RemoveAllDrip();
    if (!camera) return;
    camera->clearCanvasBGTexture = true;
    camera->clearTexture = std::move(texture);
    // The canvas may be destroyed before the camera renders, so the callback holds a Ref and
    // checks it.
    Ref<CanvasController> self(this);
    camera->onClearDone = [self] {
        CanvasController* canvas = self.Get();
        if (!canvas) return;
        // A clear is recorded only as the first state of an empty history; later clears add no
        // entry through this callback.
        if (canvas->IsRecordUndo && canvas->UndoManager && canvas->BackLayerController &&
            canvas->UndoManager->Count() == 0)
            canvas->UndoManager->Record(canvas->BackLayerController->RenderTex()->Pixels());
        if (canvas->m_doSaveFile) canvas->SaveToDisk();
    };
}

void CanvasController::ClearCanvas() { ClearPending(nullptr); }

// A given texture becomes the page's content and sets its logical size; null acts as a plain
// clear.
void CanvasController::ClearCanvas(std::shared_ptr<Texture2D> texture) {
    if (texture) {
        Width = float(texture->Width());
        Height = float(texture->Height());
        RenderTextureSize = {Width, Height};
    }
    ClearPending(std::move(texture));
}

void CanvasController::CreateBackLayer() {
    SceneObject* obj = SceneObject::Create("BackLayer");
    obj->GetTransform()->SetParent(GetTransform(), false);
    obj->GetTransform()->SetLocalPosition({0, 0, BackLayerOffset});
    auto* layer = obj->AddComponent<Canvas::BackLayerController>();
    // With a painting rectangle, Init moves the layer to that rectangle's parent and placement;
    // without one, the parent and offset set above remain.
    layer->Init(this, m_paintingRelative.Get());
    obj->SetLayer(0);
    BackLayerController = layer;
    if (auto* rt = dynamic_cast<RectTransform*>(obj->GetTransform())) {
        // Corners 0 and 2 are opposite each other, so their difference is the layer's width and
        // height in world units.
        auto c = rt->GetWorldCorners();
        WorldSpaceSize = {c[2].x - c[0].x, c[2].y - c[0].y};
    }
    // A layer with no extent yet falls back to one world unit per page pixel, which keeps world
    // positions convertible.
    if (WorldSpaceSize.x == 0 || WorldSpaceSize.y == 0) WorldSpaceSize = {Width, Height};
}

void CanvasController::RemoveBackLayer() {
    if (Canvas::BackLayerController* layer = BackLayerController.Get()) Object::Destroy(layer->Owner());
}

// Sends further strokes to a copy laid over the back layer, so that RemoveCloneBackLayer can
// discard them with the original pixels unchanged. Returns null when there is no back layer.
Canvas::BackLayerController* CanvasController::PaintOnCloneLayer() {
    Canvas::BackLayerController* layer = BackLayerController.Get();
    if (!layer) return nullptr;
    SceneObject* obj = SceneObject::Create("BackLayer(Clone)");
    auto* clone = obj->AddComponent<Canvas::BackLayerController>();
    clone->Init(this, m_paintingRelative.Get(), layer);
    // Init has placed the clone beside the painting rectangle; it is moved under the layer
    // afterwards, with position 0 and scale 1, so that it sits on it.
    obj->GetTransform()->SetParent(layer->GetTransform(), false);
    obj->GetTransform()->SetLocalPosition({0, 0, 0});
    obj->GetTransform()->SetLocalScale({1, 1, 1});
    // A start image replaces the pixels just copied, so the clone then begins without the strokes
    // already on the page.
    if (PageConfig && PageConfig->HasStartImage())
        Paint::CopyTexture(*PageConfig->StartImageTexture(), *clone->RenderTex());
    m_clonedBackLayer = clone;
    if (auto* camera = CanvasCameraController.Get()) camera->SetTarget(clone->RenderTex());
    return clone;
}

void CanvasController::RemoveCloneBackLayer() {
    Canvas::BackLayerController* clone = m_clonedBackLayer.Get();
    if (!clone) return;
    // The camera is turned back to the layer first, because destroying the clone releases the
    // texture it was drawing into.
    if (auto* camera = CanvasCameraController.Get(); camera && BackLayerController)
        camera->SetTarget(BackLayerController->RenderTex());
    if (BackLayerController) RenderTexture::SetActive(BackLayerController->RenderTex().get());
    m_clonedBackLayer = nullptr;
    // The clone's strokes go with it, now: the camera draws into the back layer from here on.
    Object::DestroyImmediate(clone->Owner());
}

void CanvasController::RefreshCanvasProperty() {
    if (Canvas::BackLayerController* layer = BackLayerController.Get())
        GetTransform()->SetPosition(layer->GetTransform()->Position());
    // The bounds hold a world position, so they have to be worked out again after the canvas
    // moves.
    inputBounds.center = GetTransform()->Position();
    inputBounds.size = {Width + 2.0f * InputTresholdMargin, Height + 2.0f * InputTresholdMargin, 1};
}

// Measures the painting rectangle as it is now; WorldSpaceSize, the fallback, was taken when the
// layer was created.
Vector2 CanvasController::CanvasWorldSize() const {
    RectTransform* rel = m_paintingRelative.Get();
    if (!rel) return WorldSpaceSize;
    auto c = rel->GetWorldCorners();
    return {c[2].x - c[0].x, c[2].y - c[0].y};
}

RawImage* CanvasController::PaintingRelatedImage() const {
    RectTransform* rel = m_paintingRelative.Get();
    return rel ? rel->Owner()->GetComponent<RawImage>() : nullptr;
}

void CanvasController::SetRegionColor(Color color) {
    if (!m_regionColor) {
        Log::Error("Error : Not initialize region color object");
        return;
    }
    // The region object has to be set beforehand; without it the colour is dropped with an error.
    // The dirty flag marks the change for whoever reads the object.
    m_regionColor->CurrentRegion = color;
    m_regionColor->IsDirty = true;
}

Color CanvasController::GetRegionColor() const {
    if (!m_regionColor) {
        Log::Error("Error : Not initialize region color object");
        return Color::Clear();
    }
    return m_regionColor->CurrentRegion;
}

void CanvasController::Undo() {
    // Works on the back layer's pixels even while a clone takes the strokes.
    if (UndoManager && BackLayerController) UndoManager->Undo(BackLayerController->RenderTex()->Pixels());
}

void CanvasController::Redo() {
    if (UndoManager && BackLayerController) UndoManager->Redo(BackLayerController->RenderTex()->Pixels());
}

// The canvas position is the middle of the page, hence the added half: on a page 10 units wide
// centred at x 0, world x 2.5 gives 0.75. Results are not clamped, so points off the page fall
// outside 0..1.
Vector2 CanvasController::WorldToTextureUV(Vector3 world) const {
    const Vector3 origin = GetTransform()->Position();
    const float w = WorldSpaceSize.x != 0 ? WorldSpaceSize.x : 1, h = WorldSpaceSize.y != 0 ? WorldSpaceSize.y : 1;
    return {(world.x - origin.x) / w + 0.5f, (world.y - origin.y) / h + 0.5f};
}

// Scales by the texture strokes now go to, which may be smaller than the page: 0.75 across a
// target 2000 wide is pixel 1500. Without a target the planned texture size is used.
Vector2 CanvasController::WorldToTexturePixel(Vector3 world) const {
    const Vector2 uv = WorldToTextureUV(world);
    auto target = PaintTarget();
    const float w = target ? float(target->Width()) : RenderTextureSize.x;
    const float h = target ? float(target->Height()) : RenderTextureSize.y;
    return {uv.x * w, uv.y * h};
}

std::shared_ptr<RenderTexture> CanvasController::PaintTarget() const {
    if (auto* clone = m_clonedBackLayer.Get()) return clone->RenderTex();
    if (auto* layer = BackLayerController.Get()) return layer->RenderTex();
    return nullptr;
}

void CanvasController::QueueStamp(const std::shared_ptr<Texture2D>& texture, Vector2 pixel, float size, Color color,
                                  const std::shared_ptr<Texture2D>& tile) {
    Canvas::CanvasCameraController* camera = CanvasCameraController.Get();
    if (!camera || !camera->commandBuffer || !texture) return;
    // The given size is the stamp's width and its height follows the texture: a 64 by 32 texture
    // at size 20 is drawn 20 by 10.
    const float aspect = texture->Width() > 0 ? float(texture->Height()) / float(texture->Width()) : 1.0f;
    // Nothing is painted yet; the stamp appears when the canvas camera renders, after which the
    // buffer is emptied.
    camera->commandBuffer->DrawStamp(texture, pixel, {size, size * aspect}, color, tile);
}

void CanvasController::StoreUndoState() {
    // The history already ends with the layer as it stands before the stroke.
}

// Reads the layer as it stands, so the stroke's stamps must already have been rendered; those
// still queued would be absent from the recorded state.
void CanvasController::CompleteSnapshot() {
    if (IsRecordUndo && UndoManager && BackLayerController)
        UndoManager->Record(BackLayerController->RenderTex()->Pixels());
    SaveToDisk();
}

// The id is joined as given. WritePageCopy and LoadPageCopy check that it is a plain file name
// before they build a path.
std::string CanvasController::CopyPath(const std::string& uniqueId, const char* extension) {
    return (fs::path(DataFolder()) / SAVES_FOLDER / (uniqueId + extension)).string();
}

std::string CanvasController::IconPath(const std::string& uniqueId, const char* extension) {
    return (fs::path(DataFolder()) / ICONS_FOLDER / (uniqueId + extension)).string();
}

void CanvasController::SaveToDisk() {
    // An inactive canvas writes at once instead of leaving the work to a routine.
    if (!Owner()->ActiveInHierarchy()) {
        WritePageCopy();
        return;
    }
    StartRoutine(SaveAtEndOfFrame());
}

Routine CanvasController::SaveAtEndOfFrame() {
    // Waiting until the frame ends gives the camera the chance to draw this frame's stamps before
    // the layer is read.
    co_await WaitForEndOfFrame{};
    WritePageCopy();
}

// True means the page was handed to the writer, not that the files are known to be on disk.
bool CanvasController::WritePageCopy() {
    if (!PageConfig || !BackLayerController) return false;
    if (!IsPlainFileName(PageConfig->UniqueId)) {
        // An empty id means the page has no place to be saved, which is accepted silently; an id
        // that is not a file name is logged.
        if (!PageConfig->UniqueId.empty())
            Log::Error("Canvas: page id \"" + PageConfig->UniqueId + "\" is not a file name; the page is not saved");
        return false;
    }
    std::error_code ec;
    // The error code keeps a folder that cannot be made from throwing here.
    fs::create_directories(fs::path(CopyPath(PageConfig->UniqueId, COPY_EXTENSION)).parent_path(), ec);
    fs::create_directories(fs::path(IconPath(PageConfig->UniqueId, COPY_EXTENSION)).parent_path(), ec);
    // Reads the back layer itself, so strokes on a clone are not part of the saved page.
    Paint::ReadBack(*BackLayerController->RenderTex(), *tmpTexture2D);
    // The writer owns what it encodes: a copy of the page, which it resamples into the icon.
    auto page = std::make_shared<Texture2D>(tmpTexture2D->Width(), tmpTexture2D->Height());
    page->LoadRawTextureData(tmpTexture2D->GetRawTextureData());
    // A copy left by an older run would only be read when the new one is missing: it goes once
    // the new one is written.
    const std::string& id = PageConfig->UniqueId;
    // The same texture is handed over twice, once at full size for the page and once with the
    // preview's size for the icon. The old-format files are passed along for removal.
    PageCopyWriter::Write({{page, CopyPath(id, COPY_EXTENSION)},
                           {page, IconPath(id, COPY_EXTENSION), PreviewIconWidth, PreviewIconHeight}},
                          {CopyPath(id, OLD_COPY_EXTENSION), IconPath(id, OLD_COPY_EXTENSION)}, id);
    return true;
}

bool CanvasController::LoadPageCopy() {
    if (!PageConfig || !BackLayerController || !IsPlainFileName(PageConfig->UniqueId)) return false;
    PageCopyWriter::WaitForWrites();  // a copy still being written is read whole
    std::shared_ptr<Texture2D> loaded;
    // The current format is tried first; the old one is reached when that file is missing or
    // cannot be read.
    for (const char* ext : {COPY_EXTENSION, OLD_COPY_EXTENSION}) {
        const std::string path = CopyPath(PageConfig->UniqueId, ext);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) continue;
        loaded = TextureIO::LoadFile(path);
        if (loaded) break;
        Log::Warning("Canvas: the copy " + path + " could not be read; the page starts clean");
    }
    if (!loaded) return false;
    // The camera's target comes first because that is where strokes go; without a camera the
    // layer's own texture is filled.
    auto target = CanvasCameraController ? CanvasCameraController->Target() : BackLayerController->RenderTex();
    if (!target) return false;
    Paint::CopyTexture(*loaded, *target);
    return true;
}

// Removes the stored pages and icons but leaves the pixels of canvases that are open. It is
// static, so the reset listener can call it with no canvas at hand.
void CanvasController::ClearPageCopies() {
    PageCopyWriter::WaitForWrites();  // nothing written after the copies are removed
    for (const char* folder : {SAVES_FOLDER, ICONS_FOLDER}) {
        const fs::path dir = fs::path(DataFolder()) / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const fs::path p = entry.path();
            const std::string name = p.filename().string();
            // Painted pictures the NPCs show stay with their own records.
            if (name.size() >= 11 && name.ends_with(GameFlow::DeviceCacher::NPC_TEXTURE_SUFFIX)) continue;
            if (p.extension() == COPY_EXTENSION || p.extension() == OLD_COPY_EXTENSION) {
                std::error_code rm;
                // A file that cannot be removed is passed over and the rest are still tried.
                fs::remove(p, rm);
            }
        }
    }
}

void CanvasController::OnDestroy() {
    Behaviour::OnDestroy();
    // The clone goes first, which also turns the camera back to the back layer if both still
    // exist.
    RemoveCloneBackLayer();
    if (m_dripPool) {
        m_dripPool->ClearAll();
        m_dripPool->Destroy();
        m_dripPool.reset();
    }
}

void CanvasController::SetDripPool(std::shared_ptr<Puzzles::PaintingDripPool> pool) {
    // The previous pool is emptied and destroyed before it is replaced; setting the same pool
    // again leaves it alone.
    if (m_dripPool && m_dripPool != pool) {
        m_dripPool->ClearAll();
        m_dripPool->Destroy();
    }
    m_dripPool = std::move(pool);
    // The function looks up m_dripPool when it is called, so it follows later changes of pool and
    // does nothing once the pool is gone. ClearPending calls it, so clearing the page also removes
    // running drips.
    RemoveAllDrip = [this] {
        if (m_dripPool) m_dripPool->ClearAll();
    };
}

void CanvasController::RecycleDrip(Puzzles::PaintingParticlePlayer* drip) {
    // A drip that comes back after the pool was dropped is ignored here.
    if (m_dripPool) m_dripPool->Recycle(drip);
}

}  // namespace Tovasi::Canvas

PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::CanvasController)
