/*
 * Covers how XView reads description blocks, which are XMessages keyed by attribute name, and how
 * it saves and loads XML. Font, justification and colours carry over from one read to the next
 * through attribute defaults, which SetUp and TearDown reset so that no test sees another's. Block
 * makes a block of string items, Read builds a view from a block and adds it to the root, and Drop
 * removes and deletes it. Other tests cover show parameters, label formatting, resize mask words,
 * registered styles, the colour property table, the class factory and the description builder.
 */
#include "core/XMessage.h"
#include "gui/XFont.h"
#include "gui/XStyle.h"
#include "support/gui/ViewTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace XViewAttributesTests
{
using ViewTest::Application;
using ViewTest::MakeParam;

/** A description block of string items. */
XMessage Block(std::initializer_list<std::pair<const char*, const char*>> items)
{
    // Only string items are added here; tests that need colours, rects, pointers or ints add those
    // to the returned block.
    XMessage block(0, 0);
    for (const auto& item : items)
        block.AddString(item.first, item.second);
    return block;
}

class Attributes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Application();
        // Reset because carried attributes outlive a single read and would leak between tests.
        XView::ResetAttributeDefaults();
        root.SetFrameXYWH(0, 0, 300, 300);
        root.Show();
        root.Attach();
    }
    void TearDown() override { XView::ResetAttributeDefaults(); }

    /** A new child of the root that has read block. */
    XView* Read(XMessage block)
    {
        // The block is read before the view joins the root.
        auto* view = new XView();
        view->ReadAttributes(block);
        root.AddChild(view);
        return view;
    }

    void Drop(XView* view)
    {
        root.RemoveChild(view);
        delete view;
    }

    XView root;
};

TEST_F(Attributes, LaterBlocksInheritFontJustificationAndColoursOfTheOneBefore)
{
    // The font string is expected to equal GetFont for Arial 12 with only the first flag true.
    XMessage first = Block({{"font", "Arial,12,1,0,0"}, {"textjustify", "center"}});
    first.AddColor("forecolor", XRGB(200, 10, 10));
    first.AddColor("backcolor", XRGB(5, 6, 7));
    XView* a = Read(first);
    EXPECT_EQ(a->GetJustification(), XView::kJustifyCentred);
    EXPECT_EQ(a->GetFont(), XFont::GetFont("Arial", 12, true, false, false));
    EXPECT_EQ(a->GetTextColor(), XRGB(200, 10, 10)) << "forecolor sets the text colour too";

    // A block with only a name takes the first block's font, justification and both colours.
    XView* b = Read(Block({{"name", "second"}}));
    EXPECT_EQ(b->GetFont(), a->GetFont());
    EXPECT_EQ(b->GetJustification(), XView::kJustifyCentred);
    EXPECT_EQ(b->GetForeColor(), XRGB(200, 10, 10));
    EXPECT_EQ(b->GetBackColor(), XRGB(5, 6, 7));

    XMessage third = Block({{"textjustify", "middle"}});
    third.AddPointer("font", XFont::GetFont("Arial", 20, false, false, false));
    third.AddColor("forecolor", XRGB(1, 1, 1));
    third.AddColor("textcolor", XRGB(2, 2, 2));
    XView* c = Read(third);
    // "middle" is not a justification word, so the view keeps its own, left, which then becomes
    // the carried one that d receives.
    EXPECT_EQ(c->GetJustification(), XView::kJustifyLeft) << "an unknown word keeps the view's own";
    EXPECT_EQ(c->GetTextColor(), XRGB(2, 2, 2)) << "textcolor wins over forecolor";
    XView* d = Read(Block({{"textcolor", "ignored: not a colour item"}}));
    // d gets a's font back, so the font passed by pointer did not replace the carried one.
    EXPECT_EQ(d->GetFont(), a->GetFont()) << "a font given by pointer is not carried";
    EXPECT_EQ(d->GetJustification(), XView::kJustifyLeft) << "and the view's own became the carried one";
    // A view made by the factory also starts with the forecolor carried from the third block.
    std::unique_ptr<XView> next(XView::CreateViewByName("basic"));
    EXPECT_EQ(next->GetForeColor(), XRGB(1, 1, 1));
}

TEST_F(Attributes, LabelsTakeTheArrayIndexAsTextNeverAsAFormat)
{
    const struct
    {
        const char* label;
        int32_t index;
        const char* expected;
    } cases[] = {{"Ch %d", 3, "Ch 3"},     {"%s %d %d", 2, "%s 2 %d"},  {"100%% %d", 7, "100% 7"},
                 {"Out %d", -1, "Out -1"}, {"plain %%", 4, "plain %%"}, {"%n%d%x", 5, "%n5%x"}};
    for (const auto& c : cases)
    {
        XMessage block = Block({{"label", c.label}});
        if (c.index != 0)
            block.AddInt32("currentArrayIndex", c.index);
        EXPECT_EQ(Read(block)->GetLabel(), c.expected) << c.label;
    }
    EXPECT_EQ(Read(Block({{"label", "Ch %d"}}))->GetLabel(), "Ch 0");
}

TEST_F(Attributes, ResizeMaskWordsNameStyleAndFrame)
{
    const struct
    {
        const char* words;
        uint32_t mask;
    } cases[] = {
        {"right,bottom", 0xA}, {"", 0}, {"Left, TOP", 0x5}, {"middle,foo", 0x10}, {"all,special", 0x4F}};
    for (const auto& c : cases)
        EXPECT_EQ(Read(Block({{"resizemask", c.words}}))->GetResizeMask(), c.mask) << c.words;
    EXPECT_EQ(Read(Block({{"name", "x"}}))->GetResizeMask(), XView::kDefaultResizeMask);

    XMessage styled = Block({{"name", "meter"}, {"style", "Transparent"}});
    // Both style items are applied: Transparent from the first and swipeable from the second.
    styled.AddString("style", "swipeable, other");
    styled.AddRect("frame", XRect(10, 20, 60, 40));
    XView* view = Read(styled);
    EXPECT_EQ(view->GetName(), "meter");
    EXPECT_TRUE(view->IsTransparent());
    EXPECT_FALSE(view->isOpaque());
    EXPECT_TRUE(view->IsSwipeable());
    EXPECT_EQ(view->GetFrame(), XRect(10, 20, 60, 40));
    XMessage opaque = Block({{"style", "nonTransparent"}});
    // Reading nonTransparent later turns transparency off again and makes the view opaque.
    view->ReadAttributes(opaque);
    EXPECT_FALSE(view->IsTransparent());
    EXPECT_TRUE(view->isOpaque());
}

TEST_F(Attributes, FrameIsCentredOnTheParentForViewsThatAskForIt)
{
    struct Centred : XView
    {
        bool ShouldCenterOnParent() const override { return true; }
    };
    auto* view = new Centred();
    root.AddChild(view);
    XMessage block(0, 0);
    block.AddRect("frame", XRect(0, 0, 100, 50));
    view->ReadAttributes(block);
    // Parent 300 by 300 and frame 100 by 50 give left (300 - 100) / 2 = 100 and top (300 - 50) / 2
    // = 125, with the size kept.
    EXPECT_EQ(view->GetFrame(), XRect(100, 125, 200, 175));
}

TEST_F(Attributes, ShowKeysDecideForWhichValuesTheViewIsShown)
{
    auto param = MakeParam(0, 4);
    // The path is matched ignoring case, as the first case's "TEST\\showselector" shows.
    ASSERT_TRUE(param->SetPath("test\\showSelector"));
    struct Case
    {
        std::function<XMessage()> block;
        std::vector<bool> shownFor; // values 0..4
    };
    // showvalue lists the values that show the view, showvaluerange is inclusive, and hidevalue
    // lists the values that hide it. In "2,x,4" only 2 takes effect. With no value key the view
    // shows only at 0, and an int showvalue or a pointer showparam works too.
    const std::vector<Case> cases = {
        {[] {
             return Block({{"showparam", "TEST\\showselector"}, {"showvalue", "1,3"}});
         },
         {false, true, false, true, false}},
        {[] {
             return Block({{"showparam", "test\\showSelector"}, {"showvaluerange", "2-4"}});
         },
         {false, false, true, true, true}},
        {[] {
             return Block({{"showparam", "test\\showSelector"}, {"hidevalue", "1,2"}});
         },
         {true, false, false, true, true}},
        {[] {
             return Block({{"showparam", "test\\showSelector"}, {"showvalue", "2,x,4"}});
         },
         {false, false, true, false, false}},
        {[] {
             return Block({{"showparam", "test\\showSelector"}});
         },
         {true, false, false, false, false}},
        {[]
         {
             XMessage block = Block({{"showparam", "test\\showSelector"}});
             block.AddInt32("showvalue", 3);
             return block;
         },
         {false, false, false, true, false}},
        {[&param]
         {
             XMessage block(0, 0);
             block.AddPointer("showparam", param.get());
             block.AddString("showvalue", "4");
             return block;
         },
         {false, false, false, false, true}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // Reset to 0 before each read so every view starts from the same value.
        param->SetValue(0, true);
        XView* view = Read(cases[i].block());
        ASSERT_EQ(view->GetShowParam(), param.get()) << "case " << i;
        for (int value = 0; value <= 4; ++value)
        {
            param->SetValue(value, true);
            EXPECT_EQ(view->isVisible(), cases[i].shownFor[static_cast<size_t>(value)])
                << "case " << i << " value " << value;
        }
        Drop(view);
    }

    // An unknown path leaves no show parameter, and the view stays visible.
    XView* unbound = Read(Block({{"showparam", "test\\nothingHere"}, {"showvalue", "1"}}));
    EXPECT_EQ(unbound->GetShowParam(), nullptr);
    EXPECT_TRUE(unbound->isVisible());
}

TEST_F(Attributes, GuiStyleNamesARegisteredStyle)
{
    XStyle fancy;
    XStyle::RegisterStyle(&fancy, "Fancy");
    // Style names match ignoring case; an unknown name later keeps the current style.
    XView* view = Read(Block({{"guiStyle", "FANCY"}}));
    EXPECT_EQ(view->GetStyle(), &fancy);
    XMessage missing = Block({{"guiStyle", "missing"}});
    view->ReadAttributes(missing);
    EXPECT_EQ(view->GetStyle(), &fancy);
    // Registering nullptr removes the name again, so no other test sees the local style.
    XStyle::RegisterStyle(nullptr, "Fancy");
}

TEST_F(Attributes, ColoursAreTheXRGBPropertiesOfTheXViewTable)
{
    struct Watched : XView
    {
        std::vector<std::string> changed;
        void PropertyChanged(XProperty* property) override
        {
            changed.push_back(property->GetInfo().name.CStr());
        }
    } view;
    // XView's table has no parent and exactly three rows, all of type XRGB.
    const XClassPropertyTable* table = XView::GetClassPropertyTable();
    EXPECT_EQ(table->GetClassName(), "XView");
    EXPECT_EQ(table->GetParent(), nullptr);
    ASSERT_EQ(table->GetCount(), 3);
    const struct
    {
        const char* name;
        XRGB byDefault;
    } rows[] = {{"ForeColor", {40, 40, 40}}, {"BackColor", {240, 240, 240}}, {"TextColor", {40, 40, 40}}};
    for (const auto& row : rows)
    {
        const XPropertyInfo* info = table->FindProperty(row.name);
        ASSERT_NE(info, nullptr) << row.name;
        EXPECT_EQ(info->typeName, "XRGB");
        EXPECT_EQ(info->defaultValue.GetColour(), row.byDefault) << row.name;
    }

    XProperty* fore = view.FindProperty("ForeColor");
    ASSERT_NE(fore, nullptr);
    EXPECT_EQ(fore->GetOwner(), &view);
    // "#ff102030" is read as alpha ff, then red, green and blue 10, 20 and 30 in hex.
    fore->FromString("#ff102030");
    EXPECT_EQ(view.GetForeColor(), XRGB(0x10, 0x20, 0x30));
    // Setting BackColor to its own value is not reported, so the expected list holds TextColor
    // alone.
    view.SetBackColor(view.GetBackColor());
    view.SetTextColor(XRGB(1, 2, 3));
    EXPECT_EQ(view.changed, (std::vector<std::string>{"TextColor"})) << "only a real change tells the view";
}

// View XML ------------------------------------------------------------------------------------------

TEST_F(Attributes, ViewXmlRoundTripsAndOnlyOneWordMasksAreWritten)
{
    XView panel;
    panel.SetName("panel");
    panel.SetLabel("Panel");
    panel.SetFrameXYWH(5, 6, 70, 80);
    panel.SetForeColor(XRGB(1, 2, 3, 4));
    panel.SetBackColor(XRGB(9, 8, 7));
    panel.SetSwipeable(true);
    auto* knob = new XView();
    knob->SetName("knob");
    knob->SetResizeMask(XView::kResizeRight);
    knob->SetFrameXYWH(1, 1, 10, 10);
    panel.AddChild(knob);
    panel.AddComponent(new juce::Component()); // plain children are left out
    // The plain component is child 1, after knob; the unique_ptr deletes it at the end of the
    // test, after RemoveComponent has taken it out of panel.
    std::unique_ptr<juce::Component> plain(panel.getChildComponent(1));

    juce::XmlElement saved("View");
    panel.SaveToXml(saved);
    EXPECT_EQ(saved.getStringAttribute("name"), "panel");
    EXPECT_EQ(saved.getStringAttribute("label"), "Panel");
    // The default mask has no word, so no attribute is written.
    EXPECT_FALSE(saved.hasAttribute("resizeMask")) << "mask 5 has no word";
    EXPECT_FALSE(saved.hasAttribute("transparent"));
    EXPECT_EQ(saved.getIntAttribute("swipeable"), 1);
    const juce::XmlElement* frame = saved.getChildByName("frame");
    ASSERT_NE(frame, nullptr);
    // The frame is saved as x, y, width and height, while the loaded copy's GetFrame gives right
    // and bottom: 5 + 70 = 75 and 6 + 80 = 86.
    EXPECT_EQ(frame->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<frame x=\"5\" y=\"6\" w=\"70\" h=\"80\"/>");
    EXPECT_EQ(saved.getChildByName("forecolor")
                  ->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<forecolor a=\"4\" r=\"1\" g=\"2\" b=\"3\"/>");
    // The plain juce component is not saved, so the only children are frame, forecolor, backcolor
    // and knob's View element.
    EXPECT_EQ(saved.getNumChildElements(), 4) << "frame, two colours and one view";
    EXPECT_EQ(saved.getChildByName("View")->getStringAttribute("resizeMask"), "right");

    XView copy;
    // Names are matched ignoring case, so "PANEL" takes the "panel" element, and knob's element
    // reaches copyKnob by name.
    copy.SetName("PANEL");
    copy.SetResizeMask(XView::kResizeAll);
    auto* copyKnob = new XView();
    copyKnob->SetName("knob");
    copy.AddChild(copyKnob);
    copy.LoadFromXml(saved);
    EXPECT_EQ(copy.GetFrame(), XRect(5, 6, 75, 86));
    EXPECT_EQ(copy.GetForeColor(), XRGB(1, 2, 3, 4));
    EXPECT_EQ(copy.GetBackColor(), XRGB(9, 8, 7));
    // With no resizeMask attribute, the copy's kResizeAll becomes the default mask.
    EXPECT_EQ(copy.GetResizeMask(), XView::kDefaultResizeMask);
    EXPECT_TRUE(copy.IsSwipeable());
    EXPECT_EQ(copy.GetLabel(), "Panel");
    EXPECT_EQ(copyKnob->GetResizeMask(), XView::kResizeRight);
    EXPECT_EQ(copyKnob->GetFrame(), XRect(1, 1, 11, 11));
    panel.RemoveComponent(plain.get());
}

TEST_F(Attributes, XmlMasksOutsideTheWordListLoadAsTheDefaultAndOtherViewsIgnoreTheElement)
{
    const struct
    {
        uint32_t mask;
        uint32_t loaded;
    } cases[] = {{0x1, 0x1},   {0x2, 0x2},   {0x4, 0x4},   {0x8, 0x8}, {0xF, 0xF},
                 {0x10, 0x10}, {0x20, 0x20}, {0x40, 0x40}, {0xA, 0x5}, {0x0, 0x5}};
    for (const auto& c : cases)
    {
        XView view;
        view.SetName("v");
        view.SetResizeMask(c.mask);
        juce::XmlElement element("View");
        view.SaveToXml(element);
        // Overwritten with 0x3 so the check proves that the loaded value comes from the element.
        view.SetResizeMask(0x3);
        view.LoadFromXml(element);
        EXPECT_EQ(view.GetResizeMask(), c.loaded) << c.mask;
    }
    juce::XmlElement shouted("View");
    shouted.setAttribute("name", "v");
    // Mask words in XML are also read ignoring case.
    shouted.setAttribute("resizeMask", "ALL");
    XView named;
    named.SetName("v");
    named.LoadFromXml(shouted);
    EXPECT_EQ(named.GetResizeMask(), XView::kResizeAll);

    XView other;
    other.SetName("other");
    other.SetResizeMask(0x3);
    // An element named v does not apply to a view named other, whose mask stays 0x3.
    other.LoadFromXml(shouted);
    EXPECT_EQ(other.GetResizeMask(), 0x3u);
}

// Class factory -------------------------------------------------------------------------------------

TEST_F(Attributes, ClassFactoryIgnoresCaseAndGivesAPlainViewForUnknownNames)
{
    struct Knob : XView
    {
    };
    struct Switch : XView
    {
    };
    // A type name of the test's own, so that the registered views of the program stay as they are.
    XView::RegisterViewClass("TestButton", [] { return static_cast<XView*>(new Knob()); });
    // Registered names are matched ignoring case.
    for (const char* name : {"testbutton", "TESTBUTTON", "tEsTbUtToN"})
    {
        std::unique_ptr<XView> view(XView::CreateViewByName(name));
        EXPECT_NE(dynamic_cast<Knob*>(view.get()), nullptr) << name;
    }
    // Registering the same name in other letter case replaces the creator.
    XView::RegisterViewClass("testbutton", [] { return static_cast<XView*>(new Switch()); });
    std::unique_ptr<XView> replaced(XView::CreateViewByName("TestButton"));
    EXPECT_NE(dynamic_cast<Switch*>(replaced.get()), nullptr);
    XView::RegisterViewClass("TestButton", nullptr);
    std::unique_ptr<XView> forgotten(XView::CreateViewByName("TestButton"));
    EXPECT_EQ(typeid(*forgotten), typeid(XView)) << "a null creator removes the type";
    // Unknown, empty and null names all give a plain XView, never a null pointer.
    for (const char* name : {"slidr", "", static_cast<const char*>(nullptr)})
    {
        std::unique_ptr<XView> plain(XView::CreateViewByName(name));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(typeid(*plain), typeid(XView));
    }
}

TEST_F(Attributes, LoadDescriptionHandsTheNameToTheBuilder)
{
    // FakeServices records each build request with its path and target view; LoadDescription must
    // pass the path unchanged with the root as target.
    ViewTest::FakeServices services;
    root.LoadDescription("Dialogs\\About.txt");
    ASSERT_EQ(services.built.size(), 1u);
    EXPECT_EQ(services.built[0].first, "Dialogs\\About.txt");
    EXPECT_EQ(services.built[0].second, &root);
}

TEST_F(Attributes, RandomDescriptionTextsNeverBreakTheReader)
{
    auto param = MakeParam(0, 50);
    ASSERT_TRUE(param->SetPath("test\\randomShow"));
    // A fixed seed makes every run read the same blocks.
    std::mt19937 random(1234);
    // The alphabet mixes digits, separators, format characters and mask words so that random texts
    // reach many parser branches.
    const std::string alphabet = "0123456789-,%dsxn \\rightbottomALL";
    auto text = [&]
    {
        // Lengths run from 0 to 23 characters.
        std::string result(random() % 24, ' ');
        for (char& c : result)
            c = alphabet[random() % alphabet.size()];
        return result;
    };
    const char* keys[] = {"resizemask", "label", "showvalue",   "hidevalue", "showvaluerange",
                          "font",       "style", "textjustify", "guiStyle"};
    for (int round = 0; round < 300; ++round)
    {
        XMessage block(0, 0);
        block.AddString("showparam", "test\\randomShow");
        for (const char* key : keys)
        {
            if (random() % 2 == 0)
                block.AddString(key, text().c_str());
        }
        // Any 32-bit value, including negative ones after the cast.
        block.AddInt32("currentArrayIndex", static_cast<int32_t>(random()));
        XView* view = Read(block);
        // The showparam item is always valid, so every view must still bind to param whatever else
        // the block holds.
        EXPECT_EQ(view->GetShowParam(), param.get());
        Drop(view);
    }
}

} // namespace XViewAttributesTests
