/*
 * Tests how view type words turn into view classes. A fixed table of 33 built-in words has a row
 * number for each word, and lookup ignores case. Layers such as WidgetViewTypes and FileViewTypes
 * provide creators for table words before RegisterViewTypes runs. Registration steps run after the
 * table, so a step can override any word. A word with no creator, or one missing from the table,
 * makes a plain XView. The fixture resets the class factory and the steps before and after each
 * test, so that registrations do not leak between tests.
 */
#include "ViewTypeTable.h"
#include "files/FileViewTypes.h"
#include "gui/ViewFactory.h"
#include "gui/XButton.h"
#include "gui/XCloseBox.h"
#include "gui/XToggleSwitch.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/WidgetViewTypes.h"
#include "widgets/XCheckBox.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ViewTypeRegistryTests
{
using WidgetTest::AllTypes;
using WidgetTest::TypeCase;

/** The exact class of what the word makes; XView's type for a failed creation as well. */
std::type_index MadeType(const char* word)
{
    // The caller owns the created view, so it is held in a unique_ptr and freed on return.
    std::unique_ptr<XView> view(XView::CreateViewByName(word));
    // Because XView is polymorphic, typeid of the dereferenced view gives its most-derived class.
    // A null result maps to typeid(void), which matches no registered class.
    return view != nullptr ? std::type_index(typeid(*view)) : std::type_index(typeid(void));
}

class MarkedView final : public XView
{
};

void RegisterMarkedButton()
{
    // Used as a registration step. It rebinds "button" to MarkedView so a test can see whether
    // steps run after the table.
    XView::RegisterViewClass("button", &ViewFactory::Create<MarkedView>);
}

/** An empty factory, the application the views attach to, and the layers' registrations handed in
    as the program hands them in. */
class ViewTypeRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object is set up before the factory is reset, so that views made in a
        // test have an application to attach to.
        ViewTest::Application();
        Reset();
    }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        XView::ResetClassFactory();
        ViewFactory::ResetSteps();
    }
    static void InstallAllLayers()
    {
        WidgetViewTypes::Install();
        FileViewTypes::Install();
    }
};

TEST_F(ViewTypeRegistryTest, TheTableHoldsTheBuiltInWordsInRegistrationOrder)
{
    // The loop below walks AllTypes by row, so the table and the test list must have the same
    // length and order.
    ASSERT_EQ(ViewFactory::kBuiltInTypeCount, 33);
    for (int32_t row = 0; row < ViewFactory::kBuiltInTypeCount; ++row)
    {
        EXPECT_STREQ(ViewFactory::GetBuiltInTypeWord(row), AllTypes()[static_cast<size_t>(row)].word) << row;
        EXPECT_EQ(ViewFactory::FindBuiltInType(AllTypes()[static_cast<size_t>(row)].word), row);
    }
    EXPECT_EQ(ViewFactory::GetBuiltInTypeWord(-1), nullptr);
    EXPECT_EQ(ViewFactory::GetBuiltInTypeWord(33), nullptr);
    // Lookup ignores case: "TOGGLESWITCH" finds row 31.
    EXPECT_EQ(ViewFactory::FindBuiltInType("TOGGLESWITCH"), 31);
    EXPECT_EQ(ViewFactory::FindBuiltInType("panel"), -1) << "the panels follow the table";
    EXPECT_EQ(ViewFactory::FindBuiltInType(nullptr), -1);
}

TEST_F(ViewTypeRegistryTest, EveryWordMakesItsClass)
{
    InstallAllLayers();
    RegisterViewTypes();
    for (const TypeCase& entry : AllTypes())
    {
        EXPECT_TRUE(MadeType(entry.word) == entry.type) << entry.word;
        const juce::String upper = juce::String(entry.word).toUpperCase();
        EXPECT_TRUE(MadeType(upper.toRawUTF8()) == entry.type) << upper;
    }
    // "switch" is its own word and makes a plain XButton, while only "ToggleSwitch" makes an
    // XToggleSwitch.
    for (const char* word : {"Button", "BUTTON", "switch"})
    {
        std::unique_ptr<XView> view(XView::CreateViewByName(word));
        EXPECT_NE(dynamic_cast<XButton*>(view.get()), nullptr) << word;
        EXPECT_EQ(dynamic_cast<XToggleSwitch*>(view.get()), nullptr) << word;
    }
    std::unique_ptr<XView> toggle(XView::CreateViewByName("ToggleSwitch"));
    EXPECT_NE(dynamic_cast<XToggleSwitch*>(toggle.get()), nullptr);
    // A misspelling, the empty string and a word outside the table all fall back to XView rather
    // than to null.
    for (const char* word : {"slidr", "", "listview"})
        EXPECT_TRUE(MadeType(word) == typeid(XView)) << "unregistered '" << word << "' makes a plain view";
}

TEST_F(ViewTypeRegistryTest, ARowNoLayerProvidedMakesAPlainView)
{
    WidgetViewTypes::Install();
    RegisterViewTypes();
    EXPECT_TRUE(MadeType("list") == typeid(XView));
    EXPECT_TRUE(MadeType("filemanager") == typeid(XView));
    EXPECT_TRUE(MadeType("checkbox") == typeid(XCheckBox));

    // After the reset only the foundation's creators are registered. "checkbox" is then plain,
    // while "closebox" still makes XCloseBox.
    Reset();
    RegisterViewTypes();
    EXPECT_TRUE(MadeType("checkbox") == typeid(XView)) << "the foundation alone has no check box";
    EXPECT_TRUE(MadeType("closebox") == typeid(XCloseBox));
}

TEST_F(ViewTypeRegistryTest, OnlyTableWordsTakeProvidedCreatorsAndStepsRunAfterTheTable)
{
    // Creators are refused for words outside the table ("panel") and when null. The word match
    // ignores case, so "TEXT" is accepted.
    EXPECT_FALSE(ViewFactory::ProvideCreator("panel", &ViewFactory::Create<MarkedView>));
    EXPECT_FALSE(ViewFactory::ProvideCreator("button", nullptr));
    EXPECT_TRUE(ViewFactory::ProvideCreator("TEXT", &ViewFactory::Create<MarkedView>));
    // The step runs after the table, so its "button" binding replaces XButton. "switch" is
    // untouched.
    ViewFactory::AddViewTypeRegistration(&RegisterMarkedButton);
    RegisterViewTypes();
    EXPECT_TRUE(MadeType("text") == typeid(MarkedView)) << "a provided creator replaces the foundation's";
    EXPECT_TRUE(MadeType("button") == typeid(MarkedView)) << "a step registers after the table";
    EXPECT_TRUE(MadeType("switch") == typeid(XButton));
    EXPECT_TRUE(MadeType("panel") == typeid(XView));
}

TEST_F(ViewTypeRegistryTest, TheWidgetsRegistrationHandedInAsOneStepRegistersEveryWidgetWord)
{
    // The widget layer's Register function is handed in as a step instead of being installed.
    ViewFactory::AddViewTypeRegistration(&WidgetViewTypes::Register);
    RegisterViewTypes();
    for (const TypeCase& entry : AllTypes())
    {
        // "list" and "filemanager" are not provided by the widget layer, so they stay plain views
        // and are skipped.
        if (std::string(entry.word) != "list" && std::string(entry.word) != "filemanager")
        {
            EXPECT_TRUE(MadeType(entry.word) == entry.type) << entry.word;
        }
    }
}

} // namespace ViewTypeRegistryTests
