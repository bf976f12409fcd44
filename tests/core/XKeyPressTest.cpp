/*
 * Checks the key-press text round trip, key-press equality, the mapping set that binds commands to
 * key presses, and the modifier queries. ParseKeyPressText turns loose text into a code and
 * modifier bits, and KeyPressToText prints a normalised form that must parse back to an equal
 * press. XKeyPressMappingSet keeps one mapping per command and one key per mapping, so binding a
 * key to one command takes it from another. The modifier queries first read a modifier parameter
 * found by its path and otherwise ask the installed IAsyncKeyState, which FakeKeyboard supplies
 * here.
 */
#include "core/XKeyPress.h"

#include "CommandTestSupport.h"
#include "support/ParamTestSupport.h"
#include "core/FloatParam.h"
#include "core/IAsyncKeyState.h"
#include "core/ModifierKeyState.h"
#include "core/XKeyPressMappingSet.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace XKeyPressTests
{
using CommandTest::FakeCommand;

constexpr XKeyInfo kCtrlShift = XKeyMod::kCtrl | XKeyMod::kShift;

TEST(XKeyPressTest, TextsParseToKeyPressesAndPrintBackNormalised)
{
    // One row of the table: the text to parse, the key code and modifier bits expected back, and
    // the text that the parsed press prints as.
    struct Case
    {
        const char* text;
        int32_t code;
        XKeyInfo modifiers;
        const char* printed;
    };
    const Case cases[] = {
        {"ctrl shift f12", XKeyCode::kF12, 0x0F, "ctrl + shift + F12"},
        {"alt #1b", XKeyCode::kEscape, 0x30, "alt + escape"},
        {"page up", XKeyCode::kPageUp, 0, "page up"},
        {"Page Down", XKeyCode::kPageDown, 0, "page down"},
        {"Ctrl+Q", 'Q', 0x0C, "ctrl + Q"},
        {"ctrl + q", 'Q', 0x0C, "ctrl + Q"},
        {"Ctrl+Shift+Z", 'Z', 0x0F, "ctrl + shift + Z"},
        {"Control-Option-Delete", XKeyCode::kDelete, 0x3C, "ctrl + alt + delete"},
        {"ctl+#10021", XKeyCode::kPageUp, 0x0C, "ctrl + page up"},
        {"numeric plus", XKeyCode::kKeypadPlus, 0x100, "num + Plus"},
        {"num + Minus", XKeyCode::kKeypadMinus, 0x100, "num + Minus"},
        {"shft+F1", XKeyCode::kF1, 0x03, "shift + F1"},
        {"F10", XKeyCode::kF1 + 9, 0, "F10"},
        {"Spacebar", XKeyCode::kSpace, 0, "spacebar"},
        {"fast forward", XKeyCode::kFastForward, 0, "fast forward"},
        {"ctrl+backspace", XKeyCode::kBackspace, 0x0C, "ctrl + backspace"},
        {"shift+tab", XKeyCode::kTab, 0x03, "shift + tab"},
        {"alt+uptown", 'N', 0x30, "alt + N"}, // "up" only counts as a whole word
        {"controller+x", 'X', 0, "X"},        // so does "control"
        {"ctrl++", '+', 0x0C, "ctrl + +"},
        {"ctrl + #", '#', 0x0C, "ctrl + #"},       // nothing after "#": the last character
        {"#0", '0', 0, "0"},                       // a code of 0 after "#" is no code
        {"ctrl + #7f", 0x7F, 0x0C, "ctrl + #07f"}, // not printable: hexadecimal
        {"#0f1", 0xF1, 0, "#0f1"},                 // never read back as F1
        {"", 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        // Tags any failure with the row's input text, since the loop itself gives no clue which
        // row broke.
        SCOPED_TRACE(c.text);
        const XKeyPress parsed = ParseKeyPressText(c.text);
        EXPECT_EQ(parsed.keyCode, c.code);
        EXPECT_EQ(parsed.modifiers, c.modifiers);
        // Printing goes through the parsed press rather than the row, so casing and spelling are
        // normalised: "Page Down" must come back as "page down".
        EXPECT_STREQ(KeyPressToText(parsed).CStr(), c.printed);
    }
    // A lower-case byte code prints upper-case, and on the next line a negative code prints as
    // empty text even with a modifier set.
    EXPECT_STREQ(KeyPressToText({'a', XKeyMod::kAlt}).CStr(), "alt + A");
    EXPECT_STREQ(KeyPressToText({-5, XKeyMod::kCtrl}).CStr(), "");
}

TEST(XKeyPressTest, EqualityIgnoresTheCaseOfByteCodesOnlyAndNeedsEqualModifiers)
{
    struct Case
    {
        XKeyPress a;
        XKeyPress b;
        bool equal;
    };
    const Case cases[] = {
        {{'a', XKeyMod::kCtrl}, {'A', XKeyMod::kCtrl}, true},
        {{'a', XKeyMod::kCtrl}, {'a', XKeyMod::kShift}, false},
        {{'a', XKeyMod::kCtrl}, {'b', XKeyMod::kCtrl}, false},
        {{XKeyCode::kPageUp, 0}, {XKeyCode::kPageUp, 0}, true},
        {{0x161, 0}, {0x141, 0}, false}, // above 255 case counts
        {{'1', XKeyMod::kKeypad}, {'1', 0}, false},
    };
    // Each pair is compared both ways, so an operator== that is not symmetric fails one of the two
    // checks.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.keyCode << "/" << c.a.modifiers << " vs " << c.b.keyCode;
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(XKeyPressTest, RandomTextsParseToPressesWhoseTextReadsBackTheSame)
{
    // A fixed seed makes the 20000 generated texts the same on every run, so a failure can be
    // replayed.
    std::mt19937 random(1602);
    const std::string pieces[] = {"ctrl", "shift", "alt",  "num",      "+",    " ",     "#",
                                  "f1",   "f12",   "page", "up",       "down", "Plus",  "x",
                                  "Z",    "9",     "ff",   "\xc3\xa9", "-",    "escape"};
    for (int round = 0; round < 20000; ++round)
    {
        std::string text;
        // Each text joins 0 to 6 pieces, so empty text is among the inputs.
        const int count = static_cast<int>(random() % 7);
        for (int i = 0; i < count; ++i)
        {
            // One piece in four is a single random byte from 1 to 255; 0 is left out because it
            // would end the C string early and hide the rest of the text from the parser.
            if (random() % 4 == 0)
                text += static_cast<char>(1 + random() % 255);
            else
                text += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        const XKeyPress parsed = ParseKeyPressText(text.c_str());
        // Texts that give no key are skipped, since there is no press to read back.
        if (parsed.keyCode <= 0)
            continue;
        const XString printed = KeyPressToText(parsed);
        // ASSERT stops the loop at the first text whose printed form parses to a different press,
        // instead of reporting the same fault thousands of times.
        ASSERT_TRUE(ParseKeyPressText(printed) == parsed)
            << "text '" << text << "' printed '" << printed.CStr() << "'";
    }
}

TEST(XKeyPressMappingSetTest, GivingOneCommandsKeyToAnotherTakesItFromTheFirst)
{
    FakeCommand save("save");
    FakeCommand store("store");
    XKeyPressMappingSet set;
    // After the command come a name, a group, a value and flag bits, as the next test reads them
    // back through GetMapping; neither command has a key yet.
    set.AddMapping(&save, "Save", "File", 0, 0x2);
    set.AddMapping(&store, "Store", "File", 0, 0x2);
    const XKeyPress ctrlS{'S', XKeyMod::kCtrl};

    set.AddKeyPress(&save, ctrlS);
    // Lookup finds the stored 'S' from a lower-case 's', as the equality test allows for byte
    // codes.
    EXPECT_EQ(set.FindCommandForKey({'s', XKeyMod::kCtrl}), &save);
    EXPECT_STREQ(save.GetRawShortcutText().CStr(), "ctrl + S");

    // Binding the same press to a second command takes it out of the first command's mapping, so
    // one press never runs two commands.
    set.AddKeyPress(&store, ctrlS);
    EXPECT_EQ(set.FindCommandForKey(ctrlS), &store);
    EXPECT_STREQ(store.GetRawShortcutText().CStr(), "ctrl + S");
    // Mapping 0 is save's, added first, and it no longer holds any key press.
    EXPECT_TRUE(set.GetMapping(0)->keyPresses.empty());
    // The first command no longer shows a key that now runs the other.
    EXPECT_STREQ(save.GetRawShortcutText().CStr(), "");

    // A command keeps one key: a new key replaces its old one.
    set.AddKeyPress(&store, {XKeyCode::kF1 + 4, 0});
    EXPECT_EQ(set.FindCommandForKey(ctrlS), nullptr);
    EXPECT_STREQ(store.GetRawShortcutText().CStr(), "F5");

    // Code 0 binds nothing; a command without a mapping gets nothing.
    set.AddKeyPress(&save, {0, XKeyMod::kCtrl});
    EXPECT_EQ(set.FindCommandForKey({0, XKeyMod::kCtrl}), nullptr);
    FakeCommand unmapped("unmapped");
    // unmapped has no mapping in the set, so nothing is bound, and ctrl+S, already moved off store
    // by the F5 binding, stays unbound.
    set.AddKeyPress(&unmapped, ctrlS);
    EXPECT_EQ(set.FindCommandForKey(ctrlS), nullptr);
}

TEST(XKeyPressMappingSetTest, MappingsAreReplacedRebuiltFromHotKeysCopiedAndRemoved)
{
    FakeCommand quit("quit");
    quit.SetHotKeyText("ctrl + Q");
    XKeyPressMappingSet set;
    set.AddMapping(&quit, "Quit", "Global", 0, 0x2);
    // A null command adds no mapping, and the second AddMapping for quit replaces its first
    // mapping with the new name, value and flags, leaving one mapping.
    set.AddMapping(nullptr, "None", "Global", 0, 0);
    set.AddMapping(&quit, "Quit again", "Global", 7, 0x5);
    ASSERT_EQ(set.GetMappingCount(), 1);
    EXPECT_STREQ(set.GetMapping(0)->name.CStr(), "Quit again");
    EXPECT_EQ(set.GetMapping(0)->value, 7);
    EXPECT_EQ(set.GetMapping(0)->flagBits, 0x5);

    // Builds the key press from the hot-key text the command was given before its mapping existed.
    set.UpdateCommandMapping(&quit);
    EXPECT_EQ(set.FindCommandForKey({'q', XKeyMod::kCtrl}), &quit);

    // The copy keeps its own key table: removing the press from the original leaves the copy still
    // finding quit.
    const XKeyPressMappingSet copy(set);
    set.RemoveKeyPress({'Q', XKeyMod::kCtrl});
    EXPECT_EQ(set.FindCommandForKey({'Q', XKeyMod::kCtrl}), nullptr);
    EXPECT_EQ(copy.FindCommandForKey({'Q', XKeyMod::kCtrl}), &quit);

    // Once the only mapping is removed, asking for index 0 yields null rather than failing.
    set.RemoveMappings(&quit);
    EXPECT_EQ(set.GetMappingCount(), 0);
    EXPECT_EQ(set.GetMapping(0), nullptr);
}

/** A keyboard whose keys the test holds. */
class FakeKeyboard final : public IAsyncKeyState
{
public:
    // Installs itself as the source of key states and uninstalls on destruction, so only one
    // should be alive at a time and code after it sees none installed.
    FakeKeyboard() { InstallAsyncKeyState(this); }
    ~FakeKeyboard() override { InstallAsyncKeyState(nullptr); }
    // Each Key value picks one bit of held, so it must be below 32 for the shift to be defined.
    bool IsDown(Key key) override { return (held & (1u << static_cast<unsigned>(key))) != 0; }
    void Hold(Key key) { held |= 1u << static_cast<unsigned>(key); }

    unsigned held = 0;
};

TEST(ModifierKeyStateTest, AModifierParameterForcesItsKeyDownElseTheKeyboardDecides)
{
    ParamTest::FakeHost host;
    // With no keyboard installed and no modifier parameter, shift reads up rather than failing.
    EXPECT_FALSE(IsShiftKeyDown()); // nothing installed, no parameter: up

    FakeKeyboard keyboard;
    FloatParam shift(ParamTest::Desc(1, 0, 1, 0, 2, 0, "shift"));
    // The path picks the modifier the parameter drives; the alt parameter below uses other casing
    // and still matches.
    ASSERT_TRUE(shift.SetPath("dca\\shift"));
    EXPECT_FALSE(IsShiftKeyDown());
    // A value of 1 forces shift down whatever the keyboard says; after it goes back to 0 the
    // keyboard's held keys decide again.
    shift.SetValue(1, false);
    EXPECT_TRUE(IsShiftKeyDown());
    EXPECT_FALSE(IsControlKeyDown());
    shift.SetValue(0, false);
    keyboard.Hold(IAsyncKeyState::Key::Shift);
    EXPECT_TRUE(IsShiftKeyDown());

    {
        // Created with a value that makes alt read down without any SetValue call.
        FloatParam alt(ParamTest::Desc(1, 0, 1, 1, 2, 0, "alt"));
        ASSERT_TRUE(alt.SetPath("DCA\\Alt"));
        EXPECT_TRUE(IsAltKeyDown());
    }
    EXPECT_FALSE(IsAltKeyDown()); // the parameter is gone: never read through a stale pointer
    keyboard.Hold(IAsyncKeyState::Key::Control);
    EXPECT_TRUE(IsControlKeyDown());

    // With no button held the state is 0; the test expects 1 with the left button held and 2 once
    // the right is held as well.
    EXPECT_EQ(GetMouseButtonState(), 0);
    keyboard.Hold(IAsyncKeyState::Key::LeftButton);
    EXPECT_EQ(GetMouseButtonState(), 1);
    keyboard.Hold(IAsyncKeyState::Key::RightButton);
    EXPECT_EQ(GetMouseButtonState(), 2);
}

} // namespace XKeyPressTests
