#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "ui/ending/EndingHandler.h"
#include "ui/ending/OpeningHandler.h"
#include "ui/overlays/DialogHandler.h"
#include "ui/overlays/LetterBoxHandler.h"
#include "ui/overlays/LoadingHandler.h"
#include "ui/root/CursorHandler.h"
#include "ui/root/UIBase.h"

namespace Tovasi::UI {

// Root of the Common UI, loaded once for the whole run: the dialog, the loading overlay, the
// letter-box bars and the cursor.
class CommonUI : public UIBase {
public:
    Platform::Ref<DialogHandler> m_dialog;
    Platform::Ref<LoadingHandler> m_loading;
    Platform::Ref<LetterBoxHandler> m_letterBox;
    Platform::Ref<Platform::SceneObject> m_root;  // parent of the opening and the ending
    std::string m_pathOpening;
    std::string m_pathEnding;
    std::string m_pathCursor;
    Platform::Ref<CursorHandler> m_cursor;

    DialogHandler* Dialog() const { return m_dialog.Get(); }
    LoadingHandler* Loading() const { return m_loading.Get(); }
    LetterBoxHandler* LetterBox() const { return m_letterBox.Get(); }
    CursorHandler* Cursor() const { return m_cursor.Get(); }
    // Present only while they play.
    OpeningHandler* Opening() const { return m_opening.Get(); }
    EndingHandler* Ending() const { return m_ending.Get(); }

    // Places the opening under the sequence root and plays it; at its end fnCompleted runs and the
    // opening is destroyed. Without a usable template fnCompleted runs at once.
    void ShowOpening(std::function<void()> fnCompleted);
    // Places and prepares the ending, starts it at once and then runs fnLoadEnd; when it has ended
    // fnCompleted runs and the ending is destroyed. Without a usable template both run at once.
    void ShowEnding(std::function<void()> fnLoadEnd, std::function<void()> fnCompleted);

    template <class V>
    void Reflect(V& v) {
        v("m_dialog", m_dialog);
        v("m_loading", m_loading);
        v("m_letterBox", m_letterBox);
        v("m_root", m_root);
        v("m_pathOpening", m_pathOpening);
        v("m_pathEnding", m_pathEnding);
        v("m_pathCursor", m_pathCursor);
        v("Cursor", m_cursor);
    }

protected:
    void Awake() override;

private:
    // The root component of the template at path placed under m_root, or null (logged).
    template <class T>
    T* Place(const std::string& path, const char* what);

    Platform::Ref<OpeningHandler> m_opening;
    Platform::Ref<EndingHandler> m_ending;
};

}  // namespace Tovasi::UI
