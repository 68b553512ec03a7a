/*
 * Makes single-colour textures, saves the screen as a PNG file and lists files below a folder.
 * Screenshot is a routine: it waits for the end of the frame, copies the rendered screen into a
 * texture, writes the file, destroys the texture and then calls back. The file listings build on
 * one another, from GetFiles through GetTemplateFiles to TemplatePaths, which filters and sorts.
 */
#include "framework/view/EngineHelper.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/TextureIO.h"

namespace Orvane {

namespace fs = std::filesystem;

namespace {

uint8_t ToByteEven(float v) {
    // The clamp keeps the result within a byte; 0.5 gives 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));  // halves to even
}

std::weak_ptr<Platform::Texture2D>& LastShot() {
    // A weak pointer, so remembering the last screenshot does not keep its texture alive.
    static std::weak_ptr<Platform::Texture2D> last;
    return last;
}

}  // namespace

std::shared_ptr<Platform::Texture2D> EngineHelper::CreateTexture(Platform::Color color) {
    auto tex = std::make_shared<Platform::Texture2D>(60, 60);
    Platform::Color32 c(ToByteEven(color.r), ToByteEven(color.g), ToByteEven(color.b), ToByteEven(color.a));
    std::vector<Platform::Color32> pixels(60 * 60, c);
    tex->SetPixels32(pixels);
    tex->wrapMode = Platform::TextureWrapMode::Clamp;
    tex->Apply();
    return tex;
}

std::weak_ptr<Platform::Texture2D> EngineHelper::LastScreenshotTexture() { return LastShot(); }

// Both parameters are taken by value because the routine outlives the call; references could
// dangle after the wait.
Platform::Routine EngineHelper::Screenshot(std::string path, std::function<void()> callback) {
    co_await Platform::WaitForEndOfFrame{};
    {
        const int w = Platform::Screen::Width(), h = Platform::Screen::Height();
        auto tex = std::make_shared<Platform::Texture2D>(w, h, Platform::TextureFormat::RGB24, true);
        LastShot() = tex;
        auto screen = Platform::CameraRenderer::RenderScreen();
        // Copies only the area both images share, should their sizes differ.
        tex->CopyPixelsFrom(*screen, 0, 0, std::min(w, screen->Width()), std::min(h, screen->Height()), 0, 0);
        tex->Apply();
        std::vector<uint8_t> png = Platform::TextureIO::EncodeToPNG(*tex);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Also reports a file that could not be opened, since writing to it fails the stream.
        if (!out) Platform::Log::Error("[EngineHelper] - Screenshot could not be written: " + path);
        // The screen's copy is not kept once written.
        Platform::Object::DestroyImmediate(tex.get());
    }
    // The block above has closed the file by now, so the callback can read it; it runs after a
    // failed write too.
    if (callback) callback();
}

std::vector<std::string> EngineHelper::GetFiles(const std::string& folder, const std::string& extName) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string p = entry.path().string();
        // Needed because extName may match anywhere in the path: "a.prefab.meta" contains
        // ".prefab" too.
        if (p.size() >= 5 && p.compare(p.size() - 5, 5, ".meta") == 0) continue;
        if (p.find(extName) != std::string::npos) out.push_back(p);
    }
    return out;
}

std::vector<std::string> EngineHelper::GetTemplateFiles(const std::string& folder) {
    return GetFiles(folder, ".prefab");
}

std::vector<std::string> EngineHelper::TemplatePaths(const std::string& root, const std::string& prefix) {
    std::vector<std::string> paths;
    for (auto& p : GetTemplateFiles(root))
        if (prefix.empty() || p.find(prefix) != std::string::npos) paths.push_back(p);
    // Directory iteration has no specified order, so sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace Orvane
