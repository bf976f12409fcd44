/*
 * Checks typed properties owned by meta-objects. Set skips a value equal to the current one, asks
 * the property's validator, and tells the owner only about accepted changes. Text and variant
 * writes go past both the validator and the owner. Each class keeps one function-local property
 * table that chains to its parent's table, so lookups find inherited properties. Each property's
 * constructor calls GetInfo, whose own static local makes the table entry exactly once, however
 * many objects are built.
 */
#include "core/XProperty.h"

#include "XStringPrinter.h"
#include "core/XClassPropertyTable.h"
#include "core/XMetaObject.h"

#include <gtest/gtest.h>
#include <vector>

namespace XPropertyTests
{
// Shared with CheckColour; the fixture's SetUp resets both before each test.
int validatorCalls = 0;
bool refuseRed = false;

/** Counts its calls; refuses pure red while refuseRed is set. */
bool CheckColour(const XVariant& proposed)
{
    ++validatorCalls;
    // Refuses only an exact match with XRGB(255, 0, 0); every other proposal is accepted.
    return !(refuseRed && proposed.GetColour() == XRGB(255, 0, 0));
}

/** A root class with a colour property (validated) and a width property. */
class Panel : public XMetaObject
{
public:
    static XClassPropertyTable* GetClassPropertyTable()
    {
        // Static local: one table per class, shared by every Panel and by the tables that name it
        // as parent.
        static XClassPropertyTable table("Panel", nullptr);
        return &table;
    }

    class _prop_ForeColor final : public PropertyTyped<XRGB>
    {
    public:
        // Calling GetInfo here registers the property when the first Panel is built. Its static
        // reference keeps AddProperty from running twice.
        explicit _prop_ForeColor(Panel* owner) : PropertyTyped(owner, XRGB(40, 40, 40)) { GetInfo(); }
        const XPropertyInfo& GetInfo() const override
        {
            static const XPropertyInfo& info = GetClassPropertyTable()->AddProperty(
                "XRGB", "ForeColor", XVariant(XRGB(40, 40, 40)), CheckColour);
            return info;
        }
    };

    class _prop_FrameWidth final : public PropertyTyped<int32_t>
    {
    public:
        explicit _prop_FrameWidth(Panel* owner) : PropertyTyped(owner, 1) { GetInfo(); }
        const XPropertyInfo& GetInfo() const override
        {
            static const XPropertyInfo& info =
                GetClassPropertyTable()->AddProperty("int32", "FrameWidth", XVariant(int32_t{1}));
            return info;
        }
    };

    // Returning the class's own table makes object lookups start at the most derived class.
    const XClassPropertyTable* GetPropertyTable() const override { return GetClassPropertyTable(); }
    // Keeps every property the owner is told about, in order, so tests can count the notices.
    void PropertyChanged(XProperty* property) override { changed.push_back(property); }

    // Each property is built with its owner, which is the pointer that later gets PropertyChanged.
    _prop_ForeColor foreColor{this};
    _prop_FrameWidth frameWidth{this};
    std::vector<XProperty*> changed;
};

/** A derived class whose table has Panel's as parent. */
class Button : public Panel
{
public:
    static XClassPropertyTable* GetClassPropertyTable()
    {
        // Chaining to Panel's table is what lets Button find ForeColor and FrameWidth.
        static XClassPropertyTable table("Button", Panel::GetClassPropertyTable());
        return &table;
    }

    class _prop_Caption final : public PropertyTyped<XString>
    {
    public:
        explicit _prop_Caption(Button* owner) : PropertyTyped(owner, XString("OK")) { GetInfo(); }
        const XPropertyInfo& GetInfo() const override
        {
            static const XPropertyInfo& info =
                Button::GetClassPropertyTable()->AddProperty("XString", "Caption", XVariant("OK"));
            return info;
        }
    };

    const XClassPropertyTable* GetPropertyTable() const override { return GetClassPropertyTable(); }

    _prop_Caption caption{this};
};

class XPropertyTest : public ::testing::Test
{
protected:
    // Clears the shared validator state so counts and refusals do not carry over between tests.
    void SetUp() override
    {
        validatorCalls = 0;
        refuseRed = false;
    }
};

TEST_F(XPropertyTest, SetTellsTheOwnerOnlyOfRealAcceptedChanges)
{
    Panel panel;
    // The value equals the initial XRGB(40, 40, 40), so Set stops before the validator.
    panel.foreColor.Set(XRGB(40, 40, 40));
    EXPECT_EQ(validatorCalls, 0) << "an equal value asks no validator";
    EXPECT_TRUE(panel.changed.empty()) << "and tells no owner";

    // Alpha takes part in the equality test, so this counts as a real change.
    panel.foreColor.Set(XRGB(40, 40, 40, 0)); // alpha alone differs
    EXPECT_EQ(validatorCalls, 1);
    EXPECT_EQ(panel.changed, std::vector<XProperty*>{&panel.foreColor});

    refuseRed = true;
    panel.foreColor.Set(XRGB(255, 0, 0));
    // A refused value leaves the previous colour in place and adds nothing to changed.
    EXPECT_EQ(panel.foreColor.Get(), XRGB(40, 40, 40, 0)) << "refused";
    EXPECT_EQ(panel.changed.size(), 1u);

    panel.frameWidth.Set(3); // no validator
    EXPECT_EQ(panel.frameWidth.Get(), 3);
    EXPECT_EQ(panel.changed.back(), &panel.frameWidth);
    EXPECT_EQ(panel.frameWidth.GetOwner(), &panel);
}

TEST_F(XPropertyTest, TextAndVariantWritesSkipValidatorAndOwner)
{
    Panel panel;
    refuseRed = true;
    // Pure red is accepted here even though refuseRed is set, because FromString does not call the
    // validator.
    panel.foreColor.FromString("#ffff0000");
    EXPECT_EQ(panel.foreColor.Get(), XRGB(255, 0, 0));
    EXPECT_EQ(panel.foreColor.ToString(), "#ffff0000");

    panel.frameWidth.SetFromVariant(XVariant(int32_t{7}));
    EXPECT_EQ(panel.frameWidth.Get(), 7);
    // A variant of another type is converted through its text, and the property keeps its own
    // int32 type.
    panel.frameWidth.SetFromVariant(XVariant("12")); // another type goes through its text
    EXPECT_EQ(panel.frameWidth.Get(), 12);
    EXPECT_EQ(panel.frameWidth.GetValue().GetType(), XVariant::kTypeInt32);

    EXPECT_EQ(validatorCalls, 0);
    EXPECT_TRUE(panel.changed.empty());
}

TEST_F(XPropertyTest, TablesRegisterOnceAndFindInheritedProperties)
{
    Button first;
    Button second;
    const XClassPropertyTable* buttons = Button::GetClassPropertyTable();
    // The second Button's constructor finds Caption already registered, so the count stays at 1.
    EXPECT_EQ(buttons->GetCount(), 1) << "the second button registers nothing";
    // Panel's table holds only ForeColor and FrameWidth; Caption lives in Button's table.
    EXPECT_EQ(Panel::GetClassPropertyTable()->GetCount(), 2);
    EXPECT_EQ(buttons->GetClassName(), "Button");
    EXPECT_EQ(buttons->GetParent(), Panel::GetClassPropertyTable());

    // Lookup falls back to the parent table when the name is not in the class's own table.
    const XPropertyInfo* colour = buttons->FindProperty("ForeColor");
    ASSERT_NE(colour, nullptr) << "inherited from the parent's table";
    EXPECT_EQ(colour->typeName, "XRGB");
    EXPECT_EQ(colour->defaultValue.ToString(), "#ff282828");
    EXPECT_EQ(buttons->FindProperty("Caption"), buttons->GetAt(0));
    EXPECT_EQ(buttons->FindProperty("caption"), nullptr) << "names are exact";
    EXPECT_EQ(Panel::GetClassPropertyTable()->FindProperty("Caption"), nullptr);

    // The object's count covers the whole chain: Caption plus the two inherited properties.
    EXPECT_EQ(first.GetPropertyCount(), 3);
    EXPECT_EQ(first.FindProperty("Caption"), &first.caption);
    EXPECT_EQ(second.FindProperty("FrameWidth"), &second.frameWidth);
    EXPECT_EQ(first.FindProperty("Missing"), nullptr);
    EXPECT_EQ(first.caption.ToString(), "OK");
}

} // namespace XPropertyTests
