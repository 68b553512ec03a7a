/*
 * Bundles the tween settings, scales and sound names of the notebook into one value that a visitor
 * can walk through field by field. Its only logic picks a page-turn sound from the number of
 * papers turned.
 */
#pragma once

#include <string>

#include "services/util/TweenParam.h"

namespace Tovasi::UI {

// The notebook's authored timing, scales and sounds (authored inside the notebook template).
struct NotebookParam {
    TweenParam TweenMarkOpenAndClose, TweenMarkMoveIn, TweenMarkMoveOut, TweenMarkFadeIn, TweenMarkFadeOut;
    TweenParam TweenHidden, TweenIconToOpen, TweenOpenToIcon, TweenCoverOpen, TweenCoverClose, TweenFocusPoint;
    // The scales carry defaults, which stand unless a visitor writes other values through Reflect.
    float ScaleFocusPoint = 2;
    float ScaleShakeBook = 1;
    TweenPingPongParam TweenShakeBook;
    TweenParam FadeClickBtn;
    std::string SoundTab, SoundOpenNotebook, SoundCloseNotebook;
    std::string SoundTurnPage_1, SoundTurnPage_2, SoundTurnPage_3, SoundTurnPage_4, SoundTurnPage_5, SoundTurnPage_6;

    // The turn sound for a turn over n papers.
    const std::string& TurnPageSound(int n) const {
        // Counts from 2 to 6 have their own sound; everything else, such as 0, 1 or 9, falls back
        // to the first. The result refers to a member, so it must not outlive this struct.
        switch (n) {
            case 2:
                return SoundTurnPage_2;
            case 3:
                return SoundTurnPage_3;
            case 4:
                return SoundTurnPage_4;
            case 5:
                return SoundTurnPage_5;
            case 6:
                return SoundTurnPage_6;
            default:
                return SoundTurnPage_1;
        }
    }

    // Pairs each field with its name. A new field has to be added here as well, or visitors will
    // not see it, and changing one of the strings changes the name they are given.
    template <class V>
    void Reflect(V& v) {
        v("TweenMarkOpenAndClose", TweenMarkOpenAndClose);
        v("TweenMarkMoveIn", TweenMarkMoveIn);
        v("TweenMarkMoveOut", TweenMarkMoveOut);
        v("TweenMarkFadeIn", TweenMarkFadeIn);
        v("TweenMarkFadeOut", TweenMarkFadeOut);
        v("TweenHidden", TweenHidden);
        v("TweenIconToOpen", TweenIconToOpen);
        v("TweenOpenToIcon", TweenOpenToIcon);
        v("TweenCoverOpen", TweenCoverOpen);
        v("TweenCoverClose", TweenCoverClose);
        v("TweenFocusPoint", TweenFocusPoint);
        v("ScaleFocusPoint", ScaleFocusPoint);
        v("ScaleShakeBook", ScaleShakeBook);
        v("TweenShakeBook", TweenShakeBook);
        v("FadeClickBtn", FadeClickBtn);
        v("SoundTab", SoundTab);
        v("SoundOpenNotebook", SoundOpenNotebook);
        v("SoundCloseNotebook", SoundCloseNotebook);
        v("SoundTurnPage_1", SoundTurnPage_1);
        v("SoundTurnPage_2", SoundTurnPage_2);
        v("SoundTurnPage_3", SoundTurnPage_3);
        v("SoundTurnPage_4", SoundTurnPage_4);
        v("SoundTurnPage_5", SoundTurnPage_5);
        v("SoundTurnPage_6", SoundTurnPage_6);
    }
};

}  // namespace Tovasi::UI
