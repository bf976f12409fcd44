// Tab and Shift+Tab in the editor windows whose fields are stacked or hidden by a choice (a delay,
// temperature or threshold unit, the input or output shown): the keyboard goes round the fields the
// user sees and may edit in that window, every one of them, and never to a field of another unit,
// another channel or another window.

#include "WindowTestSupport.h"
#include "core/ParamRegistry.h"
#include "core/XKeyPress.h"
#include "device/ParamPaths.h"
#include "widgets/XTextEditView.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/ChannelEqWindow.h"
#include "windows/ConfigWindow.h"
#include "windows/CrossOverWindow.h"
#include "windows/InputDelayWindow.h"
#include "windows/InputPEQWindow.h"
#include "windows/OutputLevelsWindow.h"
#include "windows/SharedWindowState.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace WindowTabOrderTests
{
using WindowTest::Param;

/** One way the window's fields are chosen: the parameter that chooses them, set to each value in
    turn (the units of a delay, the channel shown); none for a window that shows all its fields. */
struct Choice
{
    std::function<XParam*(SubWindow& window)> param;
    int values;
};

struct WindowCase
{
    const char* name;
    std::function<std::unique_ptr<SubWindow>()> make;
    std::vector<Choice> choices;
};

XParam* ByPath(const char* path)
{
    return Param(path);
}

class WindowTabOrderTest : public WindowTest::WindowTestBase
{
protected:
    /** The window's text fields, in the process's creation order (the Tab order). */
    static std::vector<XTextEditView*> Fields(const juce::Component& window)
    {
        std::vector<XTextEditView*> fields;
        for (int32_t index = 0; index < XTextEditView::CountViews(); ++index)
            if (XTextEditView* view = XTextEditView::ViewAt(index); view->getTopLevelComponent() == &window)
                fields.push_back(view);
        return fields;
    }

    /** The field whose editor has the caret, or null. */
    static XTextEditView* Focused()
    {
        for (int32_t index = 0; index < XTextEditView::CountViews(); ++index)
            if (XTextEditView* view = XTextEditView::ViewAt(index);
                view->GetEditor() == XTextEditView::GetFocusedEditor())
                return view;
        return nullptr;
    }

    static bool Usable(const XTextEditView& field) { return field.isShowing() && field.IsEnabled(); }

    /** From the first field the user sees, Tab (or Shift+Tab) once for every field of the window: each
        key lands in a field of the window that is shown and enabled, and every such field is
        reached. */
    void Walk(SubWindow& window, bool backwards, const std::string& where)
    {
        SCOPED_TRACE(where + (backwards ? ", Shift+Tab" : ", Tab"));
        const std::vector<XTextEditView*> fields = Fields(window);
        std::set<XTextEditView*> shown;
        for (XTextEditView* field : fields)
            if (Usable(*field))
                shown.insert(field);
        ASSERT_FALSE(shown.empty());
        XTextEditView* first = *std::find_if(fields.begin(), fields.end(),
                                             [](const XTextEditView* field) { return Usable(*field); });
        first->FocusChanged(true);
        ASSERT_EQ(Focused(), first);
        std::set<XTextEditView*> reached{first};
        for (size_t key = 0; key < fields.size(); ++key)
        {
            XTextEditView* from = Focused();
            ASSERT_NE(from, nullptr) << "the keyboard left the fields at key " << key;
            XKeyInfo modifiers = backwards ? XKeyMod::kShift : 0;
            from->HandleKeyPress(XKeyCode::kTab, modifiers);
            XTextEditView* to = Focused();
            ASSERT_NE(to, nullptr) << "no field has the caret after key " << key;
            ASSERT_EQ(to->getTopLevelComponent(), &window) << "Tab left the window";
            ASSERT_TRUE(Usable(*to)) << "Tab brought the keyboard to a hidden or disabled field, key " << key;
            reached.insert(to);
        }
        EXPECT_EQ(reached, shown) << "not every field the user sees was reached";
        if (XTextEditView* last = Focused())
            last->FocusChanged(false);
    }
};

TEST_F(WindowTabOrderTest, TabAndShiftTabGoRoundTheShownFieldsOfEachWindowInEachUnit)
{
    const auto units = [](const char* path, int count) {
        return Choice{[path](SubWindow&) { return ByPath(path); }, count};
    };
    const WindowCase cases[] = {
        {"Crossover",
         [] { return std::make_unique<CrossOverWindow>(); },
         {units(ParamPaths::kXOverDelayUnits, 6)}},
        {"Input Delay",
         [] { return std::make_unique<InputDelayWindow>(); },
         {units(ParamPaths::kInDelayUnits, 6), units(ParamPaths::kTempUnits, 2)}},
        {"Output Delay",
         [] { return std::make_unique<ChannelDelayWindow>(); },
         {units(ParamPaths::kOutDelayUnits, 6), units(ParamPaths::kTempUnits, 2)}},
        {"Input Parametric Eq",
         [] { return std::make_unique<InputPEQWindow>(); },
         {{[](SubWindow& window) { return &static_cast<InputPEQWindow&>(window).GetSelectedInput(); }, 2}}},
        {"Output Parametric Eq",
         [] { return std::make_unique<ChannelEqWindow>(); },
         {{[](SubWindow&) { return &SharedWindowState::Instance().CurActiveChannel(); }, 6}}},
        {"Limiters and Levels",
         [] { return std::make_unique<OutputLevelsWindow>(); },
         {units(ParamPaths::kThresholdUnits, 2)}},
        {"Configuration", [] { return std::make_unique<ConfigWindow>(); }, {}},
    };
    for (const WindowCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::unique_ptr<SubWindow> window = test.make();
        ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
        // Every value of the first choice, each with every value of the second (when there is one).
        const Choice none{[](SubWindow&) { return nullptr; }, 1};
        const Choice& outer = test.choices.empty() ? none : test.choices[0];
        const Choice& inner = test.choices.size() < 2 ? none : test.choices[1];
        for (int a = 0; a < outer.values; ++a)
            for (int b = 0; b < inner.values; ++b)
            {
                if (XParam* param = outer.param(*window))
                    param->ChangeValue(a, true);
                if (XParam* param = inner.param(*window))
                    param->ChangeValue(b, true);
                ViewTest::Pump();
                const std::string where = "choice " + std::to_string(a) + "/" + std::to_string(b);
                Walk(*window, false, where);
                Walk(*window, true, where);
            }
        window->Hide();
    }
}
} // namespace WindowTabOrderTests
