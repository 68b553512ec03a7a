#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/routines/Routine.h"

namespace Orvane {

// Platform utilities: a solid-colour texture, a screenshot to a PNG file, listing files.
struct EngineHelper {
    // A 60 x 60 texture of one colour, clamped at its edges.
    static std::shared_ptr<Platform::Texture2D> CreateTexture(Platform::Color color);
    // At the end of the frame, reads the screen and writes it to `path` as PNG (replacing any
    // file there), then calls `callback`. The screen's texture is freed once written.
    static Platform::Routine Screenshot(std::string path, std::function<void()> callback = nullptr);
    // The texture of the last screenshot, held weakly: it reads expired once the screenshot is done.
    static std::weak_ptr<Platform::Texture2D> LastScreenshotTexture();

    // Files under `folder` and its subfolders whose path contains `extName`, ".meta" files
    // skipped, in the order the file system lists them. A missing folder throws the file
    // system's error.
    static std::vector<std::string> GetFiles(const std::string& folder, const std::string& extName);
    // Object templates under `folder`.
    static std::vector<std::string> GetTemplateFiles(const std::string& folder);
    // Templates are loaded from paths only in the authoring tool: in the game the list is empty.
    template <class T>
    static std::vector<std::shared_ptr<T>> SearchTemplates(const std::string& root, const std::string& prefix) {
        (void)TemplatePaths(root, prefix);
        return {};
    }
    // The paths `SearchTemplates` would load, ordered.
    static std::vector<std::string> TemplatePaths(const std::string& root, const std::string& prefix);
};

}  // namespace Orvane
