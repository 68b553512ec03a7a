/*
 * Finds a convex hull by sweeping the sorted points from right to left, growing the lower chain at
 * the back of one list and the upper chain at the front.
 */
#include "services/util/ConvexHull.h"

#include <algorithm>

namespace Tovasi {

using Platform::Vector2;

std::vector<Vector2> ConvexHull::ComputeConvexHull(std::vector<Vector2>& points, bool sortInPlace) {
    if (points.empty()) return {};
    std::vector<Vector2> copy;
    std::vector<Vector2>* list = &points;
    if (!sortInPlace) {
        copy = points;
        list = &copy;
    }
    std::sort(list->begin(), list->end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });

    CircularList<Vector2> h;
    int lower = 0, upper = 0;
    for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i) {
        Vector2 p = (*list)[static_cast<size_t>(i)];
        // A cross product of 0 pops too, which drops points on an edge: after (2,0) and (1,0), the
        // point (0,0) replaces (1,0).
        while (lower >= 2 && Cross(Sub(h.Last(), h[h.Count() - 2]), Sub(p, h.Last())) >= 0) {
            h.PopLast();
            --lower;
        }
        h.PushLast(p);
        ++lower;
        while (upper >= 2 && Cross(Sub(h.First(), h[1]), Sub(p, h.First())) <= 0) {
            h.PopFirst();
            --upper;
        }
        // The first point swept was just pushed at the back and starts both chains, so a second
        // push would duplicate it.
        if (upper != 0) h.PushFirst(p);
        ++upper;
    }
    h.PopLast();
    return std::move(h.Items());
}

}  // namespace Tovasi
