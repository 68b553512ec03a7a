/*
 * Builds video clips from code or from a JSON file and makes their timing consistent. Both ways
 * fill the raw fields first and then call OnLoaded, which derives the missing ones; the loop
 * queries rely on that result.
 */
#include "platform/video/VideoClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/log/Log.h"
#include "platform/math/Checked.h"

namespace Platform {

std::shared_ptr<VideoClip> VideoClip::Create(const std::string& name, double rate, uint64_t count, int64_t loop) {
    auto clip = std::make_shared<VideoClip>();
    clip->SetName(name);
    clip->frameRate = rate;
    clip->frameCount = count;
    clip->loopPoint = loop;
    clip->OnLoaded();
    return clip;
}

int64_t VideoClip::LoopFrame() const {
    if (frameCount == 0) return -1;
    int64_t last = static_cast<int64_t>(frameCount) - 1;
    // With 90 frames, a loop point of -1 or 200 gives 89, and 29 stays 29.
    return loopPoint < 0 ? last : std::min(loopPoint, last);
}

double VideoClip::LoopTime() const {
    if (frameRate <= 0 || frameCount == 0) return 0;
    int64_t frame = LoopFrame();
    if (frame == static_cast<int64_t>(frameCount) - 1) return length;
    // The loop point lies at the end of its frame, hence the + 1: frame 29 at 30 frames per second
    // gives 1 second.
    return static_cast<double>(frame + 1) / frameRate;
}

void VideoClip::OnLoaded() {
    auto finite = [](double d) { return std::isfinite(d) && d > 0; };
    // Unusable numbers become 0 first, since the steps below read 0 as missing.
    if (!finite(length)) length = 0;
    if (!finite(frameRate)) frameRate = 0;
    if (frameRate <= 0 && length > 0 && frameCount > 0) frameRate = static_cast<double>(frameCount) / length;
    if (frameCount == 0 && length > 0 && frameRate > 0) {
        // A length no clip can have (1e300 s) leaves the clip without frames.
        const auto count = ToInteger<int64_t>(std::max(1.0, std::round(length * frameRate)));
        if (count) {
            frameCount = static_cast<uint64_t>(*count);
        } else {
            Log::Error("[VideoClip] '" + Name() + "' Length " + std::to_string(length) + " is out of range");
            length = 0;
        }
    }
    // Count and rate win over an authored length: 1.01 s at 30 frames per second gives 30 frames,
    // so the length becomes 1 s.
    if (frameRate > 0 && frameCount > 0) length = static_cast<double>(frameCount) / frameRate;
    if (!IsPlayable()) Log::Warning("[VideoClip] '" + Name() + "' has no frames to play");
}

std::shared_ptr<VideoClip> ResourceLoader<VideoClip>::Load(const std::string& path) {
    std::string file = Resources::FindFile(path, {".video.json"});
    // Only a file that is not found gives null.
    if (file.empty()) return nullptr;
    auto text = Resources::ReadText(file);
    Json j;
    auto clip = std::make_shared<VideoClip>();
    clip->SetName(std::filesystem::path(path).filename().string());
    if (!text || !JsonUtility::Parse(*text, j, file) || !j.is_object()) {
        // A broken file still loads, as a clip without frames: a player reports it when preparing.
        Log::Error("[Resources] cannot read video clip '" + path + "' (" + file + ")");
        return clip;
    }
    JsonReadContext ctx;
    ctx.where = path;
    JsonUtility::FromJsonValue(j, *clip, &ctx);
    clip->OnLoaded();
    return clip;
}

}  // namespace Platform
