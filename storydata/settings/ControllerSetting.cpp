#include "storydata/settings/ControllerSetting.h"

// Files under Resources that name the camera's settings type load as this record.
PLATFORM_REGISTER_ASSET(Tovasi::Controllers::ControllerSetting)
