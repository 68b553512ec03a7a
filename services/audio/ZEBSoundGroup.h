#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"

namespace Tovasi::Audio {

// One sound of a group, by the name it is played under.
struct ZEBSound {
    std::string Name;

    template <class V>
    void Reflect(V& v) {
        v("Name", Name);
    }
};

// An authored set of interchangeable sounds.
class ZEBSoundGroup : public Platform::Asset {
public:
    std::vector<ZEBSound> Members;

    // The name of a member drawn uniformly with the shared generator; none for an empty group.
    std::optional<std::string> RandomGet() const;

    template <class V>
    void Reflect(V& v) {
        v("Members", Members);
    }
};

}  // namespace Tovasi::Audio
