#pragma once

#include <vector>

#include "platform/math/Vector.h"

namespace Tovasi {

// 2D convex hull of a point set: the lower and upper chains are built into one double-ended list.
// The hull starts at the leftmost (then lowest) point and runs clockwise (y up); points on an
// edge are dropped.
class ConvexHull {
public:
    // A growable list with cheap access at both ends.
    template <class T>
    class CircularList {
    public:
        int Count() const { return static_cast<int>(m_items.size()); }
        T& First() { return m_items.front(); }
        T& Last() { return m_items.back(); }
        void PushLast(const T& v) { m_items.push_back(v); }
        T PopLast() {
            T v = m_items.back();
            m_items.pop_back();
            return v;
        }
        void PushFirst(const T& v) { m_items.insert(m_items.begin(), v); }
        T PopFirst() {
            T v = m_items.front();
            m_items.erase(m_items.begin());
            return v;
        }
        T& operator[](int i) { return m_items[static_cast<size_t>(i)]; }
        std::vector<T>& Items() { return m_items; }

    private:
        std::vector<T> m_items;
    };

    // With `sortInPlace` false the caller's list is left as it was. An empty list gives an empty hull.
    static std::vector<Platform::Vector2> ComputeConvexHull(std::vector<Platform::Vector2>& points, bool sortInPlace);
    static Platform::Vector2 Sub(Platform::Vector2 a, Platform::Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    static float Cross(Platform::Vector2 a, Platform::Vector2 b) { return a.x * b.y - a.y * b.x; }
};

}  // namespace Tovasi
