#pragma once

#include "platform/serial/Reflect.h"

namespace Tovasi::Audio {

// The voice-over set of a language.
enum class VoiceType { EN = 0, JP = 1, ZH = 2 };
PLATFORM_ENUM(VoiceType, EN, JP, ZH)

}  // namespace Tovasi::Audio
