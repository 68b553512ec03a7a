#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"

namespace Platform {

// A video's timing ("PATH.video.json": length in seconds, frame rate, frame count and loop
// point). Nothing is decoded: a player built on it is a clock over the clip's frames.
class VideoClip : public Asset {
public:
    // A clip made in code (tests, tools); the same rules as a loaded one.
    static std::shared_ptr<VideoClip> Create(const std::string& name, double frameRate, uint64_t frameCount,
                                             int64_t loopPoint = -1);

    double Length() const { return length; }
    double FrameRate() const { return frameRate; }
    uint64_t FrameCount() const { return frameCount; }
    // The frame (counted from 0) after which the loop point is reached: the last frame unless
    // authored earlier.
    int64_t LoopFrame() const;
    // Seconds of video time at which the loop point is reached.
    double LoopTime() const;
    // A clip a player can prepare: a positive frame rate and at least one frame.
    bool IsPlayable() const { return frameRate > 0 && frameCount > 0 && length > 0; }

    // Fills what was left out: the frame count from length and rate, or the length from count
    // and rate; the frame rate from length and count.
    void OnLoaded() override;

    template <class V>
    void Reflect(V& v) {
        v("Length", length);
        v("FrameRate", frameRate);
        v("FrameCount", frameCount);
        v("LoopPoint", loopPoint);
    }

    double length = 0;
    double frameRate = 0;
    uint64_t frameCount = 0;
    int64_t loopPoint = -1;  // -1: the last frame
};

template <>
struct ResourceLoader<VideoClip> {
    static std::shared_ptr<VideoClip> Load(const std::string& path);
};

}  // namespace Platform
