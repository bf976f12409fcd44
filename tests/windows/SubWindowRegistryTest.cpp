// The editor windows' registry: rows by name and window-open parameter, windows made once on first
// request, and the program's rows.

#include "windows/SubWindowRegistry.h"

#include "WindowTestSupport.h"
#include "windows/EditorWindows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace SubWindowRegistryTests
{
// Exercises SubWindowRegistry with two minimal SubWindow types and a factory that counts what it
// makes. Rows are registered with a name, a window-open parameter id, a factory and, optionally, a
// menu entry. Find returns only a window already made, while Get makes it on first request. The
// registry deletes the windows still alive when it goes, and a deleted window is not made again.
// The last test checks the rows that EditorWindows registers, in their order.
class PlainWindow final : public SubWindow
{
public:
    explicit PlainWindow(const char* title = "Plain") : SubWindow(title, "backgrounds\\panel.png") {}

protected:
    void BuildContent() override {}
};

// A second type, so a typed Get can be checked to return null when the made window is of another
// class.
class OtherWindow final : public SubWindow
{
public:
    OtherWindow() : SubWindow("Other", "backgrounds\\panel.png", 72) {}

protected:
    void BuildContent() override {}
};

class SubWindowRegistryTest : public WindowTest::WindowTestBase
{
protected:
    /** A factory of PlainWindow that counts what it made. */
    SubWindowRegistry::Factory Counting()
    {
        // Captures the fixture, so made counts every window the rows using this factory produce.
        return [this]
        {
            ++made;
            return std::make_unique<PlainWindow>();
        };
    }

    int made = 0;
};

TEST_F(SubWindowRegistryTest, AWindowIsMadeOnceOnFirstRequestByNameOrParameter)
{
    SubWindowRegistry registry;
    registry.Register({"Crossover", 72, Counting()});
    registry.Register({"Presets", SubWindowRegistry::kNoWindowParam, &MakeWindow<PlainWindow>});
    // A row with no factory can be registered but never yields a window.
    registry.Register({"Configuration", 71, nullptr});

    // Find only looks at windows already made, so before any Get it returns null.
    EXPECT_EQ(registry.Find("Crossover"), nullptr);
    EXPECT_EQ(registry.Find(72), nullptr);
    EXPECT_EQ(made, 0) << "finding makes nothing";
    SubWindow* crossover = registry.Get(72);
    ASSERT_NE(crossover, nullptr);
    EXPECT_EQ(registry.Get("crossover"), crossover) << "names are compared without regard to case";
    EXPECT_EQ(registry.Find(72), crossover);
    EXPECT_EQ(made, 1);
    // Windows are made hidden; showing them is left to the caller.
    EXPECT_FALSE(crossover->IsShown()) << "made hidden";
    EXPECT_NE(registry.Get<PlainWindow>("Presets"), nullptr);
    EXPECT_EQ(registry.Get<OtherWindow>("Presets"), nullptr);

    struct Case
    {
        const char* name;
        int32_t id;
    };
    // A row without a function, an unknown name or id, the "no parameter" id itself.
    for (const Case& c :
         {Case{"Configuration", 71}, Case{"Nothing", 99}, Case{nullptr, SubWindowRegistry::kNoWindowParam}})
    {
        EXPECT_EQ(registry.Get(c.name), nullptr);
        EXPECT_EQ(registry.Get(c.id), nullptr);
    }
}

TEST_F(SubWindowRegistryTest, ARowReplacedKeepsItsPlaceAndADeletedWindowIsNotMadeAgain)
{
    SubWindowRegistry registry;
    registry.Register({"First", 70, nullptr});
    registry.Register({"Second", 71, nullptr});
    // Same name up to case: this row replaces First in place, so the count stays 2 and row 0 now
    // has id 72.
    registry.Register({"first", 72, Counting()});
    ASSERT_EQ(registry.Count(), 2);
    EXPECT_EQ(registry.GetRow(0)->windowParamId, 72);
    // Rows are indexed from 0 to Count() - 1; past the end gives null.
    EXPECT_EQ(registry.GetRow(2), nullptr);

    SubWindow* window = registry.Get(72);
    ASSERT_NE(window, nullptr);
    // After deletion the registry no longer returns the window, and Get does not make it again, so
    // made stays 1.
    delete window; // as the application deletes every window when it quits
    EXPECT_EQ(registry.Find("First"), nullptr);
    EXPECT_EQ(registry.Get("First"), nullptr);
    EXPECT_EQ(made, 1);
}

TEST_F(SubWindowRegistryTest, TheWindowMenuTakesTheRowsByTheirPlacesThenInTheirOrder)
{
    SubWindowRegistry registry;
    // Rows with a place come first, by place, with ties kept in registration order (Second before
    // Also second). Rows without a place follow in registration order.
    registry.Register({"Late", 70, nullptr, {"lateCmd"}}); // no place: after the others
    registry.Register({"Second", 71, nullptr, {"secondCmd", "", 1}});
    registry.Register({"First", 72, nullptr, {"firstCmd", "F2", 0}});
    registry.Register({"Also second", 73, nullptr, {"alsoCmd", "", 1}});
    registry.Register({"Later", 74, nullptr});
    std::vector<std::string> names;
    for (const SubWindowRegistry::Row* row : registry.RowsInMenuOrder())
        names.push_back(row->name.CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "Also second", "Late", "Later"}));
}

TEST_F(SubWindowRegistryTest, TheRegistryDeletesTheWindowsStillAliveWhenItGoes)
{
    // A SafePointer becomes null when its window is deleted, which shows that destroying the
    // registry deleted both.
    juce::Component::SafePointer<SubWindow> first;
    juce::Component::SafePointer<SubWindow> second;
    {
        SubWindowRegistry registry;
        registry.Register({"First", 70, &MakeWindow<PlainWindow>});
        registry.Register({"Second", 71, &MakeWindow<OtherWindow>});
        first = registry.Get("First");
        second = registry.Get("Second");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // One window is shown, so the deletion is checked for a shown window too.
        second->Show();
    }
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST_F(SubWindowRegistryTest, TheProgramKnowsItsThirteenWindowsInTheirStartUpOrder)
{
    SubWindowRegistry registry;
    EditorWindows::Register(registry);
    struct Case
    {
        const char* name;
        int32_t id;
    };
    // Registration order, not id order: System Overview, with id 70, comes seventh, and three rows
    // have id -1.
    const Case expected[] = {{"Configuration", 71},       {"Crossover", 72},
                             {"Input Parametric Eq", 73}, {"Input Graphic Eq", 74},
                             {"Input Delay", 75},         {"Output Delay", 77},
                             {"System Overview", 70},     {"Output Parametric Eq", 76},
                             {"Limiters and Levels", 78}, {"Frequency Response", 79},
                             {"Front Panel Access", -1},  {"Presets", -1},
                             {"Contact Closure", -1}};
    ASSERT_EQ(registry.Count(), static_cast<int32_t>(std::size(expected)));
    for (int32_t index = 0; index < registry.Count(); ++index)
    {
        EXPECT_EQ(registry.GetRow(index)->name, expected[index].name);
        EXPECT_EQ(registry.GetRow(index)->windowParamId, expected[index].id);
    }
}

} // namespace SubWindowRegistryTests
