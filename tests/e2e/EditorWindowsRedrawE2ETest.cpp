// The editor windows as a user sees them: graphs that follow their values, windows that open where the
// user looks, the configuration's LEDs, the contacts' state, value fields (also in the unit they show),
// the preset lock, and only values the unit takes on the wire. The unit's own reports are played by writing
// its frames into the pipe the editor reads.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EMenus.h"

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
/** Pixels two pictures of one state may differ by (none are expected; a margin for the text's
    antialiasing). */
constexpr int kSamePicture = 8;
/** Pixels that make a changed curve: a curve moves many columns. */
constexpr int kChangedPicture = 100;
/** Pixels that make a ball moved along a flat curve: it leaves one place and covers another. */
constexpr int kMovedBall = 30;
/** How long a picture stays the same before it counts as settled. */
constexpr int kSettleMs = 300;

constexpr const char* kOutputEqTitle = "Output Parametric Eq";
constexpr const char* kCrossoverTitle = "Crossover";
constexpr const char* kGraphicEqTitle = "Input Graphic Eq";
constexpr const char* kInputEqTitle = "INPUT PARAMETRIC EQ";
constexpr const char* kInputLinkingTitle = "Input Linking";
constexpr const char* kOverviewTitle = "SYSTEM OVERVIEW";
constexpr const char* kConfigurationTitle = "Configuration";
constexpr const char* kContactClosureTitle = "Contact Closure";
constexpr const char* kPresetsTitle = "Presets";

/** A rectangle in a window's content (below its 30-pixel title bar, inside its 1-pixel frame), as the
    windows' code lays them out. */
struct Area
{
    int left;
    int top;
    int width;
    int height;

    int CentreX() const { return left + width / 2; }
    int CentreY() const { return top + height / 2; }
};

int ScreenX(const E2EWindows::Window& window, int x)
{
    return window.x + E2EDialogs::kFrameInset + x;
}
int ScreenY(const E2EWindows::Window& window, int y)
{
    return window.y + E2EDialogs::kTitleBarHeight + y;
}

// The output parametric EQ window. Its graph lies at 41, 58 .. 779, 370; the curve is drawn inside
// it, 2 pixels in, centred on 0 dB; balls lie on the 20 Hz .. 20 kHz axis.
constexpr Area kOutputGraph{43, 60, 734, 308};
constexpr Area kEqFlatButton{676, 9, 116, 28};
/** The left part of a window's own title bar, where its title is drawn active or inactive. */
constexpr Area kTitleText{8, 4 - E2EDialogs::kTitleBarHeight, 400, 22};
/** Tab of output o (0-based): 87 pixels apart. */
constexpr Area OutputTab(int output)
{
    return Area{16 + 87 * output, 18, 85, 25};
}
/** Band b's (0-based) value boxes of the gain, the frequency and the Q, and its band button, in the band
   panels below the graph. */
constexpr Area GainBox(int band)
{
    return Area{15 + 155 * band + 17, 398 + 63, 122, 18};
}
constexpr Area FrequencyBox(int band)
{
    return Area{15 + 155 * band + 17, 398 + 89, 122, 18};
}
/** The Q box of a peaking band. */
constexpr Area QBox(int band)
{
    return Area{15 + 155 * band + 17, 398 + 115, 122, 18};
}
constexpr Area BandButton(int band)
{
    return Area{15 + 155 * band + 2, 398 + 2, 120, 16};
}

/** Where the ball of a band at the frequency and 0 dB lies in a graph's inner rectangle. */
int AxisX(const Area& graph, double hz)
{
    return graph.left + 1 + static_cast<int>(graph.width * std::log(hz / 20.0) / std::log(1000.0));
}

// The crossover window: its graph at 33, 10 .. 793, 200, and one strip per output 131 pixels apart.
constexpr Area kCrossoverGraph{33, 10, 760, 190};
constexpr int kStripPitch = 131;
constexpr Area CrossoverGain(int output)
{
    return Area{13 + kStripPitch * output + 7, 229 + 198, 29, 11};
}
constexpr Area CrossoverHighPass(int output)
{
    return Area{13 + kStripPitch * output + 46, 229 + 95, 84, 19};
}
/** The middle of the colour block that names the output's colour. */
constexpr Area ColourBlock(int output)
{
    return Area{13 + kStripPitch * output + 9, 229 + 9, 2, 2};
}

// The system overview: the curve of input A's graphic EQ block (the block at 163, 440, its curve 6 pixels
// in).
constexpr Area kOverviewInputGeqA{163 + 6, 440 + 6, 60, 36};
/** Pixels that make a changed miniature curve. */
constexpr int kChangedMiniature = 10;

// The input graphic EQ window: its graph at 38, 54 .. 778, 366.
constexpr Area kGraphicGraph{40, 56, 736, 308};
constexpr Area kInputTabs[2] = {{20, 16, 115, 25}, {140, 16, 115, 25}};
/** EQ ON of the selected input, and EQ Flat where the output EQ has it. */
constexpr Area kGraphicEqOnButton{560, 9, 116, 28};
constexpr Area kGraphicEqFlatButton = kEqFlatButton;

// The input parametric EQ window: its graph as the output EQ's, the inputs' tabs as the graphic EQ's,
// the link button right of them.
constexpr Area kInputGraph = kOutputGraph;
constexpr Area kLinkButton{274, 16, 90, 24};

// The configuration window: the configuration drop-down and the LED of output i (0-based), led j.
constexpr Area kConfigurationDropDown{187, 60, 149, 25};
constexpr Area ConfigLed(int output, int led)
{
    return Area{716 + 17 * led + 3, 65 + 34 * (5 - output) + 3, 6, 6};
}
constexpr int kConfigurations = 7;
/** How long the LEDs must hold after the unit was asked for every value. */
constexpr int kLedsHoldMs = 1500;
constexpr int kThreeWayStereo = 1;

// The limiters and levels window: the threshold-unit drop-down (dBu, Volts) and output i's threshold.
constexpr const char* kLevelsTitle = "Limiters and Levels";
constexpr Area kThresholdUnitsDropDown{662, 460, 127, 27};
constexpr Area ThresholdBox(int output)
{
    return Area{11 + 130 * output + 20, 11 + 283, 93, 25};
}

// The crossover window: the delay-unit drop-down (Milliseconds .. Centimeters) and output i's delay.
constexpr Area kCrossoverDelayUnitsDropDown{660, 610, 129, 27};
constexpr int kDelayUnits = 6;
constexpr int kCentimeters = 5;
constexpr Area CrossoverDelay(int output)
{
    return Area{13 + kStripPitch * output + 6, 229 + 271, 124, 19};
}

// The contact closure window: contact i's state lamp.
constexpr Area ContactLamp(int contact)
{
    return Area{151 + 4, 93 + 29 * contact + 4, 10, 10};
}

// The presets window: the lock cell of the first preset (U01, the current one).
constexpr Area kFirstPresetLock{25, 22, 27, 25};

constexpr uint8_t kFrameHeaderBytes = 12;
constexpr uint8_t kProtocolVersion = 3;

/** The unit's values this case plays, on the wire. */
namespace Wire
{
constexpr int kContactsValue = 16;
constexpr int kConfigLeds = 63;
constexpr int kInputBase = 64;
constexpr int kInputStride = 98;
constexpr int kOutputBase = 260;
constexpr int kOutputStride = 52;
constexpr int kInputPeqGain1 = 11; // the high pass's; band k's is 11 + k
constexpr int kInputGeqGain1 = 62;
constexpr int kInputGeqAllBypass = 94;
constexpr int kInputPeqBypass = 61;
constexpr int kOutputBandType1 = 12;
constexpr int kHighShelf = 1; // a band type's value
constexpr int kOutputBandGain1 = 17;
constexpr int kOutputLinkedChannel = 11;
constexpr int kOutputEqBypass = 42;
constexpr int kOutputCrossoverDelay = 8;
constexpr int kOutputLimitThreshold = 47;

constexpr int Input(int input, int id)
{
    return kInputBase + kInputStride * input + id;
}
constexpr int Output(int output, int id)
{
    return kOutputBase + kOutputStride * output + id;
}
} // namespace Wire

/** The case base: the world started and connected, the unit's reports, pictures of window areas. */
class EditorWindowsRedraw : public E2ECase
{
protected:
    std::optional<E2EWindows::Window> Start()
    {
        World().SetTimeScale(kTimeScale);
        return StartConnected(kTakeUnitsData);
    }

    /** Starts connected and opens a window by its key; the pointer off every window. The main window
        stays in mainWindow. */
    std::optional<E2EWindows::Window> StartAndOpen(const char* key, const char* title)
    {
        mainWindow = Start();
        if (!mainWindow)
            return std::nullopt;
        auto opened = Open(*mainWindow, key, title);
        Park();
        return opened;
    }

    /** Opens a window by its key, pressed in the main window. */
    std::optional<E2EWindows::Window> Open(const E2EWindows::Window& main, const char* key, const char* title)
    {
        if (!KeyTo(main, key))
            return std::nullopt;
        return WaitForWindow(title, kActMs);
    }

    /** Moves the pointer off every window, so that nothing it hovers shows in a picture. */
    void Park() { World().Input().MoveTo(E2EWorld::kScreenWidth - 2, E2EWorld::kScreenHeight - 2); }

    void Click(const E2EWindows::Window& window, const Area& area)
    {
        World().Input().Click(ScreenX(window, area.CentreX()), ScreenY(window, area.CentreY()));
        Park();
    }

    juce::Image Picture(const E2EWindows::Window& window, const Area& area)
    {
        return World().Screen().Grab(ScreenX(window, area.left), ScreenY(window, area.top), area.width,
                                     area.height);
    }

    /** The area's picture once it holds still (a look that was changing is done). */
    juce::Image Settled(const E2EWindows::Window& window, const Area& area)
    {
        return WaitUntilSteady([&] { return Picture(window, area); }, kSettleMs);
    }

    /** Waits until the area shows the picture again. */
    bool WaitForPicture(const E2EWindows::Window& window, const Area& area, const juce::Image& picture)
    {
        return E2EPoll::Until(
            [&]
            { return E2EScreenshot::CountDifferentPixels(Picture(window, area), picture) <= kSamePicture; },
            kActMs);
    }

    /** Waits until the area shows something else than the picture: more than leastPixels differ. */
    bool WaitForChange(const E2EWindows::Window& window, const Area& area, const juce::Image& picture,
                       int leastPixels = kChangedPicture)
    {
        return E2EPoll::Until(
            [&] { return E2EScreenshot::CountDifferentPixels(Picture(window, area), picture) > leastPixels; },
            kActMs);
    }

    /** The unit reports one value (command 5): what the unit sends when its value changes. */
    void Report(int wireId, bool isFloat, double value)
    {
        // The payload: the wire id, the kind, the value's 4 bytes and the flags.
        std::vector<uint8_t> payload{static_cast<uint8_t>(wireId & 0xFF), static_cast<uint8_t>(wireId >> 8),
                                     static_cast<uint8_t>(isFloat ? 1 : 0)};
        const float floatValue = static_cast<float>(value);
        const int32_t intValue = static_cast<int32_t>(value);
        const auto* bytes = isFloat ? reinterpret_cast<const uint8_t*>(&floatValue)
                                    : reinterpret_cast<const uint8_t*>(&intValue);
        payload.insert(payload.end(), bytes, bytes + 4);
        payload.push_back(0);
        // The frame: the magic, its whole length (4 bytes), the version, 0, the command and the
        // payload's length, then the payload.
        std::vector<uint8_t> frame{0xBB, 0x00, 0xAA, 0xFF,
                                   static_cast<uint8_t>(kFrameHeaderBytes + payload.size())};
        frame.insert(frame.end(), {0, 0, 0, kProtocolVersion, 0, E2EUnitLog::kSetParameterCommand,
                                   static_cast<uint8_t>(payload.size())});
        frame.insert(frame.end(), payload.begin(), payload.end());
        // One write of a whole frame, smaller than the pipe's atomic size: it never mixes with the
        // unit's own.
        const int pipe = open(World().UnitToEditorPipe().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(pipe, 0) << "the editor does not read the unit's pipe";
        EXPECT_EQ(write(pipe, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
        close(pipe);
    }

    /** The set-parameter frames the editor sent from the mark on, with the value of each. */
    std::vector<E2EUnitLog::Frame> SentSince(size_t mark)
    {
        std::vector<E2EUnitLog::Frame> sent;
        const std::vector<E2EUnitLog::Frame> received = World().UnitLog().Received();
        for (size_t index = mark; index < received.size(); ++index)
            if (received[index].command == E2EUnitLog::kSetParameterCommand)
                sent.push_back(received[index]);
        return sent;
    }
    size_t Mark() { return World().UnitLog().Received().size(); }

    /** Chooses item index of count from a drop-down of the window. */
    bool ChooseFrom(const E2EWindows::Window& window, const Area& dropDown, int index, int count)
    {
        Click(window, dropDown);
        const auto menu = E2EMenus::WaitForMenuAt(World(), ScreenX(window, dropDown.left),
                                                  ScreenY(window, dropDown.top + dropDown.height));
        return menu && E2EMenus::ChooseItem(World(), *menu, index, count);
    }

    std::optional<E2EWindows::Window> mainWindow;

    /** Waits until the editor sent the wire id (from the mark on); its last value's 4 bytes. */
    std::optional<std::vector<uint8_t>> WaitForSent(size_t mark, int wireId)
    {
        std::optional<std::vector<uint8_t>> value;
        E2EPoll::Until(
            [&]
            {
                for (const E2EUnitLog::Frame& frame : SentSince(mark))
                    if (frame.WireId() == wireId && frame.payload.size() >= 7)
                        value = std::vector<uint8_t>(frame.payload.begin() + 3, frame.payload.begin() + 7);
                return value.has_value();
            },
            kActMs);
        return value;
    }

    /** Types into a value box: clicks it, selects its text, types and presses Return. */
    void TypeInto(const E2EWindows::Window& window, const Area& box, const std::string& text)
    {
        World().Input().Click(ScreenX(window, box.CentreX()), ScreenY(window, box.CentreY()));
        World().Input().Key("ctrl+a");
        World().Input().Type(text);
        World().Input().Key("Return");
        Park();
    }
};

std::vector<uint8_t> FloatBytes(float value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

std::vector<uint8_t> IntBytes(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}
} // namespace

TEST_F(EditorWindowsRedraw, TheOutputEqGraphFollowsDragsTypingEqFlatTheUnitAndTheTabs)
{
    auto eq = StartAndOpen("F8", kOutputEqTitle);
    ASSERT_TRUE(eq);
    // Every gain of every output is 0 dB: the flat picture of output 1, then of output 2.
    const juce::Image flat1 = Settled(*eq, kOutputGraph);
    Click(*eq, OutputTab(1));
    ASSERT_TRUE(WaitForChange(*eq, kOutputGraph, flat1)) << "output 2 has a colour of its own";
    const juce::Image flat2 = Settled(*eq, kOutputGraph);
    Click(*eq, OutputTab(0));
    ASSERT_TRUE(WaitForPicture(*eq, kOutputGraph, flat1));

    // A drag of band 3's ball (400 Hz) upwards.
    const int ballX = ScreenX(*eq, AxisX(kOutputGraph, 400));
    const int ballY = ScreenY(*eq, kOutputGraph.CentreY());
    World().Input().Drag(ballX, ballY, ballX, ballY - 100);
    Park();
    EXPECT_TRUE(WaitForChange(*eq, kOutputGraph, flat1)) << "the drag moved no curve";
    Shot("dragged");

    // EQ Flat sets every gain to 0: the flat picture again (band 1 focused as at the start). Once
    // the question is answered the window has the focus again and draws its title active.
    const juce::Image activeTitle = Settled(*eq, kTitleText);
    Click(*eq, kEqFlatButton);
    ASSERT_TRUE(ClickDialogButton(kEqFlatTitle, E2EDialogs::kOkCancelOk, kActMs));
    EXPECT_TRUE(WaitForPicture(*eq, kTitleText, activeTitle))
        << "the title stayed inactive after the question";
    Click(*eq, BandButton(0));
    EXPECT_TRUE(WaitForPicture(*eq, kOutputGraph, flat1)) << "a bump stayed after EQ Flat";
    Shot("flat");

    // A typed frequency of a band without gain: its ball alone moves along the flat curve, and back.
    Click(*eq, BandButton(1));
    const juce::Image band2Focused = Settled(*eq, kOutputGraph);
    TypeInto(*eq, FrequencyBox(1), "5000");
    EXPECT_TRUE(WaitForChange(*eq, kOutputGraph, band2Focused, kMovedBall))
        << "the typed frequency moved no ball";
    Shot("frequency-typed");
    TypeInto(*eq, FrequencyBox(1), "200");
    EXPECT_TRUE(WaitForPicture(*eq, kOutputGraph, band2Focused));

    // A typed gain, a typed Q, a type from the unit (band 2 a high shelf), and EQ Flat again.
    TypeInto(*eq, GainBox(1), "9");
    EXPECT_TRUE(WaitForChange(*eq, kOutputGraph, flat1)) << "the typed gain moved no curve";
    const juce::Image boosted = Settled(*eq, kOutputGraph);
    TypeInto(*eq, QBox(1), "4");
    EXPECT_TRUE(WaitForChange(*eq, kOutputGraph, boosted)) << "the typed Q moved no curve";
    const juce::Image narrowed = Settled(*eq, kOutputGraph);
    Report(Wire::Output(0, Wire::kOutputBandType1 + 1), false, Wire::kHighShelf);
    EXPECT_TRUE(WaitForChange(*eq, kOutputGraph, narrowed)) << "the unit's type moved no curve";
    Shot("type-reported");
    Click(*eq, kEqFlatButton);
    ASSERT_TRUE(ClickDialogButton(kEqFlatTitle, E2EDialogs::kOkCancelOk, kActMs));
    Click(*eq, BandButton(0));
    EXPECT_TRUE(WaitForPicture(*eq, kOutputGraph, flat1));

    // The unit reports band 4 of output 1 at -12 dB.
    Report(Wire::Output(0, Wire::kOutputBandGain1 + 3), true, -12.0);
    ASSERT_TRUE(WaitForChange(*eq, kOutputGraph, flat1)) << "the unit's gain moved no curve";
    const juce::Image dip1 = Settled(*eq, kOutputGraph);
    Shot("unit-report");

    // Each tab shows its own output's curve.
    Click(*eq, OutputTab(1));
    EXPECT_TRUE(WaitForPicture(*eq, kOutputGraph, flat2)) << "output 2 shows output 1's curve";
    Shot("output-2");
    Click(*eq, OutputTab(0));
    EXPECT_TRUE(WaitForPicture(*eq, kOutputGraph, dip1));

    Report(Wire::Output(0, Wire::kOutputBandGain1 + 3), true, 0.0);
    EXPECT_TRUE(WaitForPicture(*eq, kOutputGraph, flat1)) << "the unit's flat gain left a dip";
}

TEST_F(EditorWindowsRedraw, TheCrossoverShowsEachOutputsCurveInItsColourAndFollowsItsFilters)
{
    auto crossover = StartAndOpen("F7", kCrossoverTitle);
    ASSERT_TRUE(crossover);
    // The gain's own text typed back ("OFF" at the bottom) is no entry refused and no edit.
    const size_t mark = Mark();
    TypeInto(*crossover, CrossoverGain(0), "OFF");
    EXPECT_TRUE(
        E2EPoll::Throughout([&] { return !World().Windows().Find(kInvalidEntryTitle).has_value(); }, 1500))
        << "the field's own text was refused";
    EXPECT_TRUE(SentSince(mark).empty()) << "the field's own text sent a value";

    // Every output is off (its gain at the bottom, its curve below the graph): the user gives each
    // a level of its own, 3 dB apart, so that the six curves lie apart.
    for (int output = 0; output < 6; ++output)
        TypeInto(*crossover, CrossoverGain(output), std::to_string(-3 * output));

    const auto countColours = [&](const E2EWindows::Window& window)
    {
        std::vector<int> counts;
        const juce::Image graph = Picture(window, kCrossoverGraph);
        for (int output = 0; output < 6; ++output)
        {
            const juce::Image block = Picture(window, ColourBlock(output));
            counts.push_back(
                block.isValid() ? E2EScreenshot::CountPixelsNear(graph, block.getPixelAt(0, 0), 6) : 0);
        }
        return counts;
    };
    const auto everyCurveShows = [&](const E2EWindows::Window& window)
    {
        const std::vector<int> counts = countColours(window);
        return std::all_of(counts.begin(), counts.end(), [](int count) { return count > 50; });
    };
    EXPECT_TRUE(E2EPoll::Until([&] { return everyCurveShows(*crossover); }, kActMs))
        << "curves of the outputs' colours found: " << ::testing::PrintToString(countColours(*crossover));
    Shot("six-curves");

    // Closed and opened again: the six curves show at once.
    ASSERT_TRUE(KeyTo(*crossover, "F7"));
    ASSERT_TRUE(WaitForNoWindow(kCrossoverTitle));
    crossover = Open(*mainWindow, "F7", kCrossoverTitle);
    ASSERT_TRUE(crossover);
    Park();
    EXPECT_TRUE(E2EPoll::Until([&] { return everyCurveShows(*crossover); }, kActMs));

    // A filter typed in follows.
    const juce::Image before = Settled(*crossover, kCrossoverGraph);
    TypeInto(*crossover, CrossoverHighPass(2), "1000");
    EXPECT_TRUE(WaitForChange(*crossover, kCrossoverGraph, before)) << "output 3's high pass moved no curve";
    Shot("high-pass-moved");
}

TEST_F(EditorWindowsRedraw, TheGraphicEqAndTheOverviewFollowTheUnitAndTheFrontViewHidesNoCurve)
{
    auto overview = StartAndOpen("F3", kOverviewTitle);
    ASSERT_TRUE(overview);
    const juce::Image overviewBefore = Settled(*overview, kOverviewInputGeqA);
    // Input A's graphic band 16 (630 Hz) at +12 dB, as the unit reports it: its miniature follows.
    const int band16 = Wire::Input(0, Wire::kInputGeqGain1 + 15);
    Report(band16, true, 12.0);
    EXPECT_TRUE(E2EPoll::Until(
        [&]
        {
            return E2EScreenshot::CountDifferentPixels(Picture(*overview, kOverviewInputGeqA),
                                                       overviewBefore) > kChangedMiniature;
        },
        kActMs))
        << "the overview's miniature stayed";
    Shot("overview-boosted");
    Report(band16, true, 0.0);
    EXPECT_TRUE(WaitForPicture(*overview, kOverviewInputGeqA, overviewBefore));
    ASSERT_TRUE(KeyTo(*overview, "F3"));
    ASSERT_TRUE(WaitForNoWindow(kOverviewTitle));

    auto graphic = Open(*mainWindow, "F5", kGraphicEqTitle);
    ASSERT_TRUE(graphic);
    Park();
    const juce::Image flat = Settled(*graphic, kGraphicGraph);
    Report(band16, true, 12.0);
    ASSERT_TRUE(WaitForChange(*graphic, kGraphicGraph, flat)) << "the graphic EQ's curve stayed";
    Shot("graphic-boosted");

    // Input B lies behind, flat: at 630 Hz, where input A's curve rose, its curve shows on the 0 dB
    // line, in its colour at 80 %. Its colour in front (full) is found with B selected.
    const int column = ScreenX(*graphic, AxisX(kGraphicGraph, 630));
    const int zeroDb = ScreenY(*graphic, kGraphicGraph.CentreY());
    const auto mostColourful = [&]
    {
        const juce::Image strip = World().Screen().Grab(column, zeroDb - 1, 1, 3);
        juce::Colour found;
        for (int y = 0; y < strip.getHeight(); ++y)
            if (strip.getPixelAt(0, y).getSaturation() > found.getSaturation())
                found = strip.getPixelAt(0, y);
        return found;
    };
    // The picture before the click shows input B's curve behind already: wait for B to come to the
    // front and hold still before its colour is read.
    const juce::Image aInFront = Settled(*graphic, kGraphicGraph);
    Click(*graphic, kInputTabs[1]);
    ASSERT_TRUE(WaitForChange(*graphic, kGraphicGraph, aInFront)) << "input B did not come to the front";
    Settled(*graphic, kGraphicGraph);
    const juce::Colour inputB = mostColourful();
    ASSERT_GT(inputB.getSaturation(), 0.3f) << "a curve's colour, not the grey line or the ground";
    Click(*graphic, kInputTabs[0]);
    const juce::Colour behind = inputB.withBrightness(inputB.getBrightness() * 0.8f);
    EXPECT_TRUE(E2EPoll::Until(
        [&]
        {
            const juce::Image strip = World().Screen().Grab(column, zeroDb - 1, 1, 3);
            return E2EScreenshot::CountPixelsNear(strip, behind, 12) > 0;
        },
        kActMs))
        << "input B's curve is hidden under input A's 0 dB line";
    Shot("behind-curve");
}

// EQ Flat sends every band of the input at its pace, and EQ ON clicked while the bands go reaches the
// unit after them: the flat never switches the editor's sending off.
TEST_F(EditorWindowsRedraw, TheGraphicEqFlatSendsEveryBandAndAnEditMadeWhileItsBandsGo)
{
    auto graphic = StartAndOpen("F5", kGraphicEqTitle);
    ASSERT_TRUE(graphic);
    const juce::Image flat = Settled(*graphic, kGraphicGraph);
    Report(Wire::Input(0, Wire::kInputGeqGain1 + 15), true, 12.0);
    ASSERT_TRUE(WaitForChange(*graphic, kGraphicGraph, flat)) << "the unit's band did not show";

    const size_t mark = Mark();
    Click(*graphic, kGraphicEqFlatButton);
    ASSERT_TRUE(ClickDialogButton(kEqFlatTitle, E2EDialogs::kOkCancelOk, kActMs));
    ASSERT_TRUE(WaitForSent(mark, Wire::Input(0, Wire::kInputGeqGain1))) << "no band went";
    Click(*graphic, kGraphicEqOnButton);
    const auto eqOff = WaitForSent(mark, Wire::Input(0, Wire::kInputGeqAllBypass));
    ASSERT_TRUE(eqOff) << "EQ ON clicked while the bands went never reached the unit";
    EXPECT_EQ(*eqOff, IntBytes(1));
    for (int band = 0; band < 31; ++band)
        EXPECT_EQ(WaitForSent(mark, Wire::Input(0, Wire::kInputGeqGain1 + band)), FloatBytes(0.0F))
            << "band " << band + 1;
    Shot("graphic-flat-eq-off");
}

TEST_F(EditorWindowsRedraw, TheInputEqShowsBallsOnlyOnTheSelectedInputAndItsLinkWindowOpensInFront)
{
    auto eq = StartAndOpen("F4", kInputEqTitle);
    ASSERT_TRUE(eq);
    // Input A with a bump (band 3 at +9 dB as the unit reports it), input B selected in front; each step
    // seen before the next, so that a loaded editor's late redraw is not taken for the picture.
    const juce::Image aFlat = Settled(*eq, kInputGraph);
    Report(Wire::Input(0, Wire::kInputPeqGain1 + 3), true, 9.0);
    ASSERT_TRUE(WaitForChange(*eq, kInputGraph, aFlat)) << "input A's bump did not show";
    const juce::Image aInFront = Settled(*eq, kInputGraph);
    Click(*eq, kInputTabs[1]);
    ASSERT_TRUE(WaitForChange(*eq, kInputGraph, aInFront)) << "input B did not come to the front";
    const juce::Image bInFront = Settled(*eq, kInputGraph);
    // Input A's EQ goes off and on as the unit reports it: its curve stays behind, without balls.
    const int bypassA = Wire::Input(0, Wire::kInputPeqBypass);
    Report(bypassA, false, 1);
    EXPECT_TRUE(WaitForChange(*eq, kInputGraph, bInFront)) << "input A's curve did not dim while off";
    Report(bypassA, false, 0);
    EXPECT_TRUE(WaitForPicture(*eq, kInputGraph, bInFront)) << "input A's curve came to the front";
    Shot("a-behind");

    // The link button opens the input linking window in front of the EQ window, centred on it (the
    // window manager may show it a moment before it has its place and its rank).
    Click(*eq, kLinkButton);
    ASSERT_TRUE(WaitForWindow(kInputLinkingTitle, kActMs));
    std::optional<E2EWindows::Window> linking;
    const bool inFrontCentred = E2EPoll::Until(
        [&]
        {
            linking = World().Windows().Find(kInputLinkingTitle);
            const std::vector<std::string> titles = World().Windows().Titles();
            const auto linkingAt = std::find(titles.begin(), titles.end(), kInputLinkingTitle);
            const auto eqAt = std::find(titles.begin(), titles.end(), kInputEqTitle);
            return linking && linkingAt > eqAt && std::abs(linking->CentreX() - eq->CentreX()) <= 2 &&
                   std::abs(linking->CentreY() - eq->CentreY()) <= 2;
        },
        kActMs);
    ASSERT_TRUE(linking);
    EXPECT_TRUE(inFrontCentred) << "the link window lies at " << linking->x << ", " << linking->y
                                << ", in the stacking order "
                                << ::testing::PrintToString(World().Windows().Titles());
    // A click in the EQ window leaves the link window in front.
    World().Input().Click(ScreenX(*eq, 700), ScreenY(*eq, 15));
    Park();
    EXPECT_TRUE(E2EPoll::Throughout(
        [&]
        {
            const auto top = World().Windows().Topmost();
            return top && top->title == kInputLinkingTitle;
        },
        1000));
    Shot("link-window");
}

TEST_F(EditorWindowsRedraw, EditorWindowsOpenInTheMainWindowBelowItsToolbar)
{
    const auto main = Start();
    ASSERT_TRUE(main);
    const struct
    {
        const char* key;
        const char* title;
    } windows[] = {{"F2", kConfigurationTitle},   {"F3", kOverviewTitle},  {"F4", kInputEqTitle},
                   {"F5", kGraphicEqTitle},       {"F7", kCrossoverTitle}, {"F8", kOutputEqTitle},
                   {"F10", "Limiters and Levels"}};
    const int belowToolbar = main->y + E2EMainWindow::kMenuBarHeight + E2EMainWindow::kToolbarHeight;
    const int aboveStatusLine = main->y + main->height - E2EMainWindow::kStatusBarHeight;
    for (const auto& window : windows)
    {
        SCOPED_TRACE(window.title);
        const auto opened = Open(*main, window.key, window.title);
        ASSERT_TRUE(opened);
        EXPECT_GE(opened->y, belowToolbar) << "over the menu bar or the toolbar";
        EXPECT_LE(opened->y + opened->height, aboveStatusLine) << "over the status line";
        EXPECT_GE(opened->x, main->x);
        EXPECT_LT(opened->x, main->x + main->width);
        EXPECT_LT(opened->y, main->y + main->height);
        Shot(window.key);
        ASSERT_TRUE(KeyTo(*opened, window.key));
        ASSERT_TRUE(WaitForNoWindow(window.title));
    }
}

TEST_F(EditorWindowsRedraw, EachConfigurationLightsItsLedsAndSendsThemAndNothingTheUnitRefuses)
{
    auto configuration = StartAndOpen("F2", kConfigurationTitle);
    ASSERT_TRUE(configuration);
    // The LEDs of the configurations, outputs 1..6 from the lowest bits, four bits each (Sub, Lo, Mid,
    // Hi): what a user expects to light.
    const int32_t patterns[kConfigurations] = {0x082082, 0x861861, 0x008421, 0x084621, 0, 0xC60C61, 0x848421};
    // The LED pictures while dark, all alike at the start (Free Configuration).
    const juce::Image dark = Settled(*configuration, ConfigLed(0, 0));
    const auto litMask = [&]
    {
        int32_t mask = 0;
        for (int output = 0; output < 6; ++output)
            for (int led = 0; led < 4; ++led)
                if (E2EScreenshot::CountDifferentPixels(Picture(*configuration, ConfigLed(output, led)),
                                                        dark) > 4)
                    mask |= 1 << (led + 4 * output);
        return mask;
    };
    ASSERT_EQ(litMask(), 0);

    const size_t mark = Mark();
    int requestsForAll = World().UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand);
    int answerFrames = World().UnitLog().CountSent(E2EUnitLog::kAllValuesCommand);
    // Each configuration in turn, Free Configuration (4) last but one, so that every choice changes
    // the LEDs.
    for (const int chosen : {1, 6, 0, 3, 2, 4, 5})
    {
        SCOPED_TRACE(chosen);
        const size_t before = Mark();
        Click(*configuration, kConfigurationDropDown);
        const auto menu = E2EMenus::WaitForMenuAt(
            World(), ScreenX(*configuration, kConfigurationDropDown.left),
            ScreenY(*configuration, kConfigurationDropDown.top + kConfigurationDropDown.height));
        ASSERT_TRUE(menu) << "the configurations' menu did not open";
        E2EMenus::ChooseItem(World(), *menu, chosen, kConfigurations);
        ASSERT_TRUE(AnswerDialog(kConfigChangeTitle, "y", kActMs));
        Park();
        const auto sent = WaitForSent(before, Wire::kConfigLeds);
        EXPECT_TRUE(sent) << "the LEDs were not sent";
        if (sent)
        {
            EXPECT_EQ(*sent, IntBytes(patterns[chosen]));
        }
        // The editor then asks the unit for every value, its controls drawn held until the answer is
        // in (a moment, at times too short to be drawn): then the LEDs show what the unit now has,
        // and stay so.
        EXPECT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, ++requestsForAll, kActMs));
        answerFrames += E2EUnitLog::kAllValuesFrames;
        EXPECT_TRUE(E2EPoll::Until(
            [&] { return World().UnitLog().CountSent(E2EUnitLog::kAllValuesCommand) >= answerFrames; },
            kActMs));
        const auto showsChosen = [&] { return litMask() == patterns[chosen]; };
        EXPECT_TRUE(E2EPoll::Until([&]
                                   { return showsChosen() && E2EPoll::Throughout(showsChosen, kLedsHoldMs); },
                                   kActMs + kLedsHoldMs))
            << "lit " << std::hex << litMask() << ", expected " << patterns[chosen];
        Shot("configuration-" + std::to_string(chosen));
    }

    // Nothing went out that the unit has no value for, and the unit refused nothing.
    for (const E2EUnitLog::Frame& frame : SentSince(mark))
        for (int output = 0; output < 6; ++output)
            EXPECT_NE(frame.WireId(), Wire::Output(output, Wire::kOutputLinkedChannel));
    std::ifstream log(World().UnitLog().Path());
    std::string line;
    while (std::getline(log, line))
        EXPECT_EQ(line.find(" refused "), std::string::npos) << line;
}

TEST_F(EditorWindowsRedraw, ContactClosureShowsTheUnitsContactsFromTheStart)
{
    const auto main = Start();
    ASSERT_TRUE(main);
    E2EMainWindow menuBar(World(), *main);
    ASSERT_TRUE(menuBar.ChooseWindowMenuItem(kContactClosureTitle));
    const auto contacts = WaitForWindow(kContactClosureTitle, kActMs);
    ASSERT_TRUE(contacts);
    Park();
    // The unit reports every contact closed (its mask 0): all lamps alike.
    std::vector<juce::Image> atStart;
    for (int contact = 0; contact < 8; ++contact)
        atStart.push_back(Picture(*contacts, ContactLamp(contact)));
    for (int contact = 1; contact < 8; ++contact)
        EXPECT_EQ(E2EScreenshot::CountDifferentPixels(atStart[static_cast<size_t>(contact)], atStart[0]), 0);
    Shot("at-start");

    // Contact 1 opens: its lamp changes, the others stay as they were from the start (closed).
    Report(Wire::kContactsValue, false, 1);
    EXPECT_TRUE(E2EPoll::Until(
        [&]
        { return E2EScreenshot::CountDifferentPixels(Picture(*contacts, ContactLamp(0)), atStart[0]) > 4; },
        kActMs));
    for (int contact = 1; contact < 8; ++contact)
        EXPECT_EQ(E2EScreenshot::CountDifferentPixels(Picture(*contacts, ContactLamp(contact)),
                                                      atStart[static_cast<size_t>(contact)]),
                  0)
            << "contact " << contact + 1 << " did not read closed from the start";
    Shot("contact-1-open");
}

TEST_F(EditorWindowsRedraw, ValueFieldsSelectAllKeepTheWindowOnEscapeAndSayWhenAnEntryIsRefused)
{
    auto eq = StartAndOpen("F8", kOutputEqTitle);
    ASSERT_TRUE(eq);
    const int gainWire = Wire::Output(0, Wire::kOutputBandGain1);
    const Area box = GainBox(0);
    const int boxX = ScreenX(*eq, box.CentreX());
    const int boxY = ScreenY(*eq, box.CentreY());

    // Ctrl+A selects the whole text, whatever the caret did: the typed value replaces it.
    size_t mark = Mark();
    World().Input().Click(boxX, boxY);
    World().Input().Key("End");
    World().Input().Key("ctrl+a");
    World().Input().Type("6");
    World().Input().Key("Return");
    const auto sent = WaitForSent(mark, gainWire);
    ASSERT_TRUE(sent) << "the typed gain did not reach the unit";
    EXPECT_EQ(*sent, FloatBytes(6.0f));

    // Escape while typing cancels the edit; the window stays open and nothing is sent.
    mark = Mark();
    World().Input().Click(boxX, boxY);
    World().Input().Type("3");
    World().Input().Key("Escape");
    EXPECT_TRUE(E2EPoll::Throughout([&] { return World().Windows().Find(kOutputEqTitle).has_value(); }, 1500))
        << "Escape closed the window";
    EXPECT_TRUE(SentSince(mark).empty());

    // A text that is no number is refused, and the editor says so.
    World().Input().Click(boxX, boxY);
    World().Input().Type("abc");
    World().Input().Key("Return");
    const auto refusal = WaitForWindow(kInvalidEntryTitle, kActMs);
    ASSERT_TRUE(refusal) << "the refused entry went without a word";
    Shot("refused");
    EXPECT_TRUE(AnswerDialog(kInvalidEntryTitle, "Return", kActMs));
    EXPECT_TRUE(SentSince(mark).empty());
    EXPECT_TRUE(World().Windows().Find(kOutputEqTitle).has_value());
}

TEST_F(EditorWindowsRedraw, ALockedPresetsGraphTakesNoDragAfterItsEqWentOffAndOn)
{
    const auto main = Start();
    ASSERT_TRUE(main);
    E2EMainWindow menuBar(World(), *main);
    ASSERT_TRUE(menuBar.ChooseWindowMenuItem(kPresetsTitle));
    auto presets = WaitForWindow(kPresetsTitle, kActMs);
    ASSERT_TRUE(presets);
    // The current preset, U01, locked.
    Click(*presets, kFirstPresetLock);
    Shot("locked");
    ASSERT_TRUE(KeyTo(*presets, "Escape"));
    ASSERT_TRUE(WaitForNoWindow(kPresetsTitle));

    const auto eq = Open(*main, "F8", kOutputEqTitle);
    ASSERT_TRUE(eq);
    Park();
    // Output 1's EQ off and on again (as the unit reports it).
    const juce::Image on = Settled(*eq, kOutputGraph);
    const int eqBypass = Wire::Output(0, Wire::kOutputEqBypass);
    Report(eqBypass, false, 1);
    ASSERT_TRUE(WaitForChange(*eq, kOutputGraph, on)) << "the graph did not show the EQ off";
    Report(eqBypass, false, 0);
    ASSERT_TRUE(WaitForPicture(*eq, kOutputGraph, on));
    const juce::Image settled = Settled(*eq, kOutputGraph);

    // A drag of band 3's ball takes nothing: neither the curve nor the band's focus moves, nothing goes
    // to the unit.
    const size_t mark = Mark();
    const auto before = World().Windows().Find(kOutputEqTitle);
    ASSERT_TRUE(before);
    const int ballX = ScreenX(*before, AxisX(kOutputGraph, 400));
    const int ballY = ScreenY(*before, kOutputGraph.CentreY());
    constexpr int kDragUp = 100;
    World().Input().Drag(ballX, ballY, ballX, ballY - kDragUp);
    Park();
    // A drag on what takes no mouse moves the window, which is where the graph is looked at. The
    // editor takes the drag's events in its own time, after they were all sent on a loaded machine:
    // the graph is watched once the window stands where the drag left it, not while it moves.
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            const auto moved = World().Windows().Find(kOutputEqTitle);
            return moved && moved->x == before->x && moved->y == before->y - kDragUp;
        },
        kActMs))
        << "the window did not follow the drag";
    EXPECT_TRUE(E2EPoll::Throughout(
        [&]
        {
            const auto moved = World().Windows().Find(kOutputEqTitle);
            return moved && E2EScreenshot::CountDifferentPixels(Picture(*moved, kOutputGraph), settled) <=
                                kSamePicture;
        },
        1500))
        << "the locked graph took the drag";
    for (const E2EUnitLog::Frame& frame : SentSince(mark))
        EXPECT_NE(frame.WireId(), Wire::Output(0, Wire::kOutputBandGain1 + 2));
    Shot("drag-refused");
}

TEST_F(EditorWindowsRedraw, ANumberTypedInVoltsOrCentimetresReachesAnOutputAndTheOutputLinkedToIt)
{
    // "3-Way Stereo", which puts the editor in standard edit: output 1 is linked to output 4. The
    // editor then reads the unit's values again, its links off meanwhile; the user waits until the
    // status line says so no more.
    auto configuration = StartAndOpen("F2", kConfigurationTitle);
    ASSERT_TRUE(configuration);
    E2EMainWindow main(World(), *mainWindow);
    const juce::Image connected = WaitUntilSteady([&] { return main.GrabStatusLine(); });
    ASSERT_TRUE(connected.isValid());
    const int requestsForAll = World().UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand);
    ASSERT_TRUE(ChooseFrom(*configuration, kConfigurationDropDown, kThreeWayStereo, kConfigurations));
    ASSERT_TRUE(AnswerDialog(kConfigChangeTitle, "y", kActMs));
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, requestsForAll + 1, kActMs));
    // The receiving shows first, unless it came and went between two looks.
    E2EPoll::Until([&] { return !E2EScreenshot::Alike(main.GrabStatusLine(), connected); }, kActMs);
    ASSERT_TRUE(
        E2EPoll::Until([&] { return E2EScreenshot::Alike(main.GrabStatusLine(), connected); }, kActMs) &&
        E2EPoll::Throughout([&] { return E2EScreenshot::Alike(main.GrabStatusLine(), connected); },
                            kSettleMs))
        << "the status line did not come back to what it said before the configuration change";
    ClickEditorWindowCloseBox(*configuration);
    ASSERT_TRUE(WaitForNoWindow(kConfigurationTitle));

    /** Waits until the unit got the value for both outputs' wire id (from the mark on). */
    const auto bothGet = [&](size_t mark, int id, double expected)
    {
        for (const int output : {0, 3})
        {
            const auto sent = WaitForSent(mark, Wire::Output(output, id));
            EXPECT_TRUE(sent) << "output " << output + 1 << " got nothing";
            if (!sent)
                continue;
            float value = 0;
            std::memcpy(&value, sent->data(), sizeof value);
            EXPECT_NEAR(value, expected, 1e-4) << "output " << output + 1;
        }
    };

    // 2 typed into output 1's threshold shown in volts: 2 V, 20 log10(2 / 0.7746) dBu.
    const auto levels = Open(*mainWindow, "F10", kLevelsTitle);
    ASSERT_TRUE(levels);
    ASSERT_TRUE(ChooseFrom(*levels, kThresholdUnitsDropDown, 1, 2));
    size_t mark = Mark();
    TypeInto(*levels, ThresholdBox(0), "2");
    bothGet(mark, Wire::kOutputLimitThreshold, 8.23909);
    Shot("threshold-in-volts");
    ClickEditorWindowCloseBox(*levels);
    ASSERT_TRUE(WaitForNoWindow(kLevelsTitle));

    // 30 typed into output 1's crossover delay shown in centimetres: the time sound needs for 0.3 m
    // at 20 degrees (343.2 m/s).
    const auto crossover = Open(*mainWindow, "F7", kCrossoverTitle);
    ASSERT_TRUE(crossover);
    ASSERT_TRUE(ChooseFrom(*crossover, kCrossoverDelayUnitsDropDown, kCentimeters, kDelayUnits));
    mark = Mark();
    TypeInto(*crossover, CrossoverDelay(0), "30");
    bothGet(mark, Wire::kOutputCrossoverDelay, 300.0 / 343.2);
    Shot("crossover-delay-in-centimetres");
}
