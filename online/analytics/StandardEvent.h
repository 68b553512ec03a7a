/*
 * Gives each group of standard events its own scoped enum, which selects the matching
 * SendStandardEvent overload in the handlers. Scoped enums do not convert to one another or to
 * int, so an event cannot be sent with the arguments of another group. Each enum is followed by a
 * PLATFORM_ENUM line that repeats its enumerators in the same order, and a new enumerator has to
 * go into both.
 */
#pragma once

#include "platform/serial/Reflect.h"

// The engine analytics service's standard events, grouped as the framework offers them.
namespace Orvane::Analytics::StandardEvent {

enum class Scene { ScreenVisit, CutsceneStart, CutsceneSkip };
PLATFORM_ENUM(Scene, ScreenVisit, CutsceneStart, CutsceneSkip)
enum class Level { GameStart, GameOver, LevelStart, LevelComplete, LevelFail, LevelQuit, LevelSkip, LevelUp };
PLATFORM_ENUM(Level, GameStart, GameOver, LevelStart, LevelComplete, LevelFail, LevelQuit, LevelSkip, LevelUp)
enum class Tutorial { FirstInteraction, TutorialStart, TutorialStep, TutorialComplete, TutorialSkip };
PLATFORM_ENUM(Tutorial, FirstInteraction, TutorialStart, TutorialStep, TutorialComplete, TutorialSkip)
enum class Engagement {
    PushNotificationEnable,
    PushNotificationClick,
    ChatMsgSent,
    AchievementUnlocked,
    AchievementStep,
    UserSignup
};
PLATFORM_ENUM(Engagement, PushNotificationEnable, PushNotificationClick, ChatMsgSent, AchievementUnlocked,
              AchievementStep, UserSignup)
enum class Social { SocialShare, SocialAccept };
PLATFORM_ENUM(Social, SocialShare, SocialAccept)
enum class Advertisement { AdOffer, AdStart, AdComplete, AdSkip, PostAdAction };
PLATFORM_ENUM(Advertisement, AdOffer, AdStart, AdComplete, AdSkip, PostAdAction)
enum class Store { StoreOpened, StoreItemClick };
PLATFORM_ENUM(Store, StoreOpened, StoreItemClick)
enum class Item { ItemAcquired, ItemSpent };
PLATFORM_ENUM(Item, ItemAcquired, ItemSpent)
enum class IAP { IapTransaction };
PLATFORM_ENUM(IAP, IapTransaction)
enum class User { Id, Property };
// These two take no parameter table: the User overload of SendStandardEvent accepts only a name
// and a property text.
PLATFORM_ENUM(User, Id, Property)

}  // namespace Orvane::Analytics::StandardEvent
