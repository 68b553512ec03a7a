/*
 * Turns the input points of a line into stamps on the canvas. AddPoint converts world positions to
 * layer pixels and stores them in BasePoints; Filter then runs the brush's chain, where
 * InterpolateFilter fills Points at even spacing and StampFilter queues them on the canvas. A
 * brush's filters are shared by the lines drawn with it, so progress along a line is kept in its
 * BrushContext, not in the filters. Reset has to come before a context is reused for another line.
 */
#include "puzzles/canvas/Brush.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/LineConfig.h"

namespace Tovasi::Canvas {

using namespace Platform;

namespace {
std::map<std::string, Brush::Factory>& FilterFactories() {
    static std::map<std::string, Brush::Factory> factories{
        {"Interpolate", [] { return std::make_unique<InterpolateFilter>(); }},
        {"Stamp", [] { return std::make_unique<StampFilter>(); }},
    };
    return factories;
}
}  // namespace

// A name registered again replaces the earlier factory, but brushes whose chain is already built
// keep their filters.
void Brush::RegisterFilter(const std::string& name, Factory factory) { FilterFactories()[name] = std::move(factory); }

IFilter* Brush::StartFilter() {
    if (!m_built) {
        // Set before building, so unknown names are warned about once and later changes to
        // FilterNames have no effect.
        m_built = true;
        for (const auto& name : FilterNames) {
            auto it = FilterFactories().find(name);
            if (it == FilterFactories().end()) {
                Log::Warning("Brush " + Name() + ": unknown filter \"" + name + "\"; skipped");
                continue;
            }
            m_filters.push_back(it->second());
        }
        // The links are plain pointers into m_filters, which owns the filters. A filter that is
        // not a FilterWithNextNode gets no link, so the chain ends there unless it calls on by
        // itself. Comparing i + 1 avoids the wrap of size() - 1 on an empty list.
        for (std::size_t i = 0; i + 1 < m_filters.size(); ++i)
            if (auto* f = dynamic_cast<FilterWithNextNode*>(m_filters[i].get())) f->NextFilter = m_filters[i + 1].get();
    }
    return m_filters.empty() ? nullptr : m_filters.front().get();
}

void FilterWithNextNode::Apply(BrushContext& context) {
    if (context.Points.empty() && context.BasePoints.empty()) {
        Log::Error("No points in brush context");
        return;
    }
    if (FilterBody(context) && NextFilter) NextFilter->Apply(context);
    // Runs after the later filters have finished, and also when the body answered false.
    FilterFinalizer(context);
}

bool InterpolateFilter::FilterBody(BrushContext& context) {
    auto& base = context.BasePoints;
    if (base.empty()) return true;
    const float size = context.Config ? context.Config->StampSize() : 1.0f;
    // The floor of one pixel keeps the walk below moving forward even when the configured spacing
    // is 0.
    const float spacing = std::max(1.0f, (context.Config ? context.Config->Spacing : 0.1f) * size);
    if (context.InterpolatedBase == 0) {
        // The first point of a line is always stamped.
        context.Points.push_back(base[0]);
        context.InterpolatedBase = 1;
        context.CarryDistance = spacing;
    }
    // Resumes at the first input point not yet handled, so repeated calls add stamps just for new
    // segments. With spacing 8 and a first segment 20 long, stamps fall at 0, 8 and 16; the next
    // would be at 24, so 4 is carried into the following segment.
    for (; context.InterpolatedBase < base.size(); ++context.InterpolatedBase) {
        const BrushPoint& from = base[context.InterpolatedBase - 1];
        const BrushPoint& to = base[context.InterpolatedBase];
        const Vector2 d = to.Position - from.Position;
        const float length = d.Magnitude();
        float at = context.CarryDistance;
        while (at <= length) {
            const float t = length > 0 ? at / length : 0;
            // Size, colour and tile come whole from the segment's end point; they are not blended
            // along it.
            BrushPoint p = to;
            p.Position = from.Position + d * t;
            p.State = BrushPoint::Status::Uncopied;
            context.Points.push_back(p);
            at += spacing;
        }
        context.CarryDistance = at - length;
    }
    return true;
}

bool StampFilter::FilterBody(BrushContext& context) {
    CanvasController* canvas = context.Canvas;
    LineConfig* config = context.Config;
    if (!canvas || !config) return true;
    auto texture = config->Texture;
    context.ForEachUncopiedToCanvasPoint(PointKind::Points, [&](BrushPoint& p) {
        if (texture) canvas->QueueStamp(texture, p.Position, p.Size, p.Color, p.TileTex);
        // Marked even when there is no texture, so the point is not visited again on the next
        // call.
        p.State = BrushPoint::Status::Copied;
    });
    return true;
}

BrushContext::BrushContext(CanvasController* canvas, LineConfig* lineConfig, InputController* source)
    : Canvas(canvas), Config(lineConfig), SourceInputHandler(source) {}

void BrushContext::Reset() {
    Points.clear();
    BasePoints.clear();
    IsFirstPoint = true;
    IsLastPoint = false;
    CarryDistance = 0;
    InterpolatedBase = 0;
    StartTime = LastTime = float(Time::GameTime());
}

// Records the point without stamping; stamps are made when Filter is called.
void BrushContext::AddPoint(Vector3 world) {
    BrushPoint p;
    p.Position = Canvas ? Canvas->WorldToTexturePixel(world) : Vector2{world.x, world.y};
    p.Color = Config ? Config->Color().ToColor() : Color::Black();
    p.Size = Config ? Config->StampSize() : 1.0f;
    if (BasePoints.empty()) {
        FirstPointPixelPosition = p.Position;
        FirstPointTexturePosition = Canvas ? Canvas->WorldToTextureUV(world) : Vector2{};
    }
    BasePoints.push_back(p);
    LastTime = float(Time::GameTime());
}

void BrushContext::Filter(bool isFinal) {
    IsLastPoint = isFinal;
    IFilter* start = Config && Config->Brush ? Config->Brush->StartFilter() : nullptr;
    if (start) {
        start->Apply(*this);
    } else {
        // A line without a brush still stamps its points.
        InterpolateFilter interpolate;
        StampFilter stamp;
        interpolate.NextFilter = &stamp;
        interpolate.Apply(*this);
    }
    IsFirstPoint = false;
}

// Stops at the first copied point from the end, so it relies on copied points coming before
// uncopied ones. The action must not add to the list being walked, as that could invalidate the
// iterators.
void BrushContext::ForEachUncopiedToCanvasPoint(PointKind kind, const std::function<void(BrushPoint&)>& action) {
    auto walk = [&](std::vector<BrushPoint>& list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->State == BrushPoint::Status::Copied) break;
            action(*it);
        }
    };
    if (int(kind) & int(PointKind::Points)) walk(Points);
    if (int(kind) & int(PointKind::BasePoints)) walk(BasePoints);
}

}  // namespace Tovasi::Canvas

PLATFORM_REGISTER_ASSET(Tovasi::Canvas::Brush)
