#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"

namespace Tovasi::Canvas {

class CanvasController;
class InputController;
class LineConfig;
struct BrushContext;

// One point of a line, in back-layer pixels.
struct BrushPoint {
    enum class Status { Uncopied = 0, Copied = 1 };
    Platform::Vector2 Position;
    Platform::Color Color;
    float Size = 0;
    Status State = Status::Uncopied;
    // The point material's "_TileTex": a texture laid over the back layer that tints the stamp.
    std::shared_ptr<Platform::Texture2D> TileTex;
};

enum class PointKind { Points = 1, BasePoints = 2, Both = 3 };

// A step of a brush's filter chain.
class IFilter {
public:
    virtual ~IFilter() = default;
    virtual void Apply(BrushContext& context) = 0;
};

// A filter that hands the context on to the next filter when its body agrees.
class FilterWithNextNode : public IFilter {
public:
    IFilter* NextFilter = nullptr;

    // Logs "No points in brush context" for an empty context; runs the body, then the next
    // filter when the body answered true, then the finaliser.
    void Apply(BrushContext& context) override;
    virtual bool FilterBody(BrushContext& context) = 0;
    virtual void FilterFinalizer(BrushContext&) {}
};

// Fills Points along the input points (BasePoints) at the line's spacing.
class InterpolateFilter : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

// Stamps every point not yet on the canvas through the canvas camera into the back layer.
class StampFilter : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

// A brush: its filter chain (by registered filter names) and stamp sizes.
class Brush : public Platform::Asset {
public:
    using Factory = std::function<std::unique_ptr<IFilter>()>;
    // Filter kinds content may name; the paint kit adds its own.
    static void RegisterFilter(const std::string& name, Factory factory);

    std::vector<std::string> FilterNames{"Interpolate", "Stamp"};
    float MinSize = 1;
    float BaseSize = 32;

    // The chain, built on first use; none when no filter could be made.
    IFilter* StartFilter();
    const std::vector<std::unique_ptr<IFilter>>& Filters() { return (StartFilter(), m_filters); }

    template <class V>
    void Reflect(V& v) {
        v("Filters", FilterNames);
        v("MinSize", MinSize);
        v("BaseSize", BaseSize);
    }

private:
    std::vector<std::unique_ptr<IFilter>> m_filters;
    bool m_built = false;
};

// One line on its way through a brush.
struct BrushContext {
    BrushContext(CanvasController* canvas, LineConfig* lineConfig, InputController* source);

    CanvasController* Canvas = nullptr;
    LineConfig* Config = nullptr;
    InputController* SourceInputHandler = nullptr;
    std::vector<BrushPoint> Points;
    std::vector<BrushPoint> BasePoints;
    Platform::Vector2 FirstPointPixelPosition;
    Platform::Vector2 FirstPointTexturePosition;
    bool IsFirstPoint = true;
    bool IsLastPoint = false;
    float StartTime = 0;
    float LastTime = 0;
    // How far along the last input segment the next interpolated point lies.
    float CarryDistance = 0;
    std::size_t InterpolatedBase = 0;

    void Reset();
    // Adds an input point (world position) and runs the brush's chain.
    void AddPoint(Platform::Vector3 world);
    void Filter(bool isFinal);
    // Calls `action` for each point not yet copied to the canvas, newest first.
    void ForEachUncopiedToCanvasPoint(PointKind kind, const std::function<void(BrushPoint&)>& action);
};

}  // namespace Tovasi::Canvas
