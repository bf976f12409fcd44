#pragma once

#include "core/FloatParam.h"
#include "core/XMessageCodes.h"
#include "core/XRGB.h"
#include "core/XStepTimer.h"
#include "device/UnitSession.h"
#include "device/UnitShape.h"
#include "windows/SubWindow.h"

#include <array>
#include <cstdint>
#include <memory>

class IDeviceRequests;

class DelaySliderStyle;
class GEQFilterPanel;
class InputParameterLinkWindow;
class XButton;
class XEQView;
class XParam;

/** The input graphic equaliser window: the 31 faders and bypass LEDs of input A's or input B's
    graphic equaliser, chosen by two tabs, above two stacked response views (one per input, the
    selected one in front) that draw each input's whole response: its 31 graphic bands as peaking
    filters at the ISO 1/3-octave frequencies with a Q that grows with the band's gain, and, while
    "show PEQ" is on, the high-pass filter and nine bands of its parametric equaliser. Buttons switch
    the dB range, the selected input's graphic equaliser on and off, the parametric overlay, reset
    all 31 gains ("EQ Flat", sent to the unit at a fixed pace) and open the input linking window of
    the graphic equaliser.

    The band frequencies, the band Qs of both inputs, "show PEQ", the graphic equaliser's link flag
    and link state are the program's (one set, whatever the number of windows); the rest belongs to
    the window. Channel parameters are not owned. Main thread only; "EQ Flat" sends its bands as
    steps of the message loop, so the windows go on while it paces them. */
class MasterGraphicEqWindow final : public SubWindow
{
public:
    static constexpr const char* kTitle = "Input Graphic Eq";
    static constexpr const char* kBackground = "InputGraphicEqBg.png";
    static constexpr int32_t kViewBandCount = UnitShape::kInputEqBandCount + UnitShape::kGraphicBandCount;
    /** Draw flags per input: one per parametric band and one more that nothing binds. */
    static constexpr int32_t kDrawFlagCount = 11;

    /** Input channel parameter ids (parametric band k adds k, graphic band m adds m). */
    /** The application's "QM7\WndLinkInputGEQ". */

    /** The graphic band's Q: |gain| x kQPerDb + kFlatQ. */
    static constexpr double kQPerDb = 0.722;
    static constexpr double kFlatQ = 0.234;
    static constexpr double kMaxQ = 20.0;
    /** The filter type every graphic band is drawn with: peaking. */
    static constexpr int32_t kPeakingType = 2;
    static constexpr double kWideRangeDb = 25.5;
    static constexpr double kNarrowRangeDb = 12.75;

    /** "EQ Flat" pacing: after each band's change, after each request when both inputs get it, and
        after the one request otherwise. */
    static constexpr uint32_t kFlatChangeWaitMs = 5;
    static constexpr uint32_t kFlatLinkedSendWaitMs = 40;
    static constexpr uint32_t kFlatSendWaitMs = 80;

    /** Watcher keys; "CFC", "MLK" and "IkM" have three characters and a high byte of 0. */
    static constexpr int32_t kInputsLinkedKey = 4408899;
    static constexpr int32_t kLinkFlagKey = 5065803;
    static constexpr int32_t kLinkWindowKey = 4811597;
    static constexpr int32_t kChannelKey = static_cast<int32_t>(FourCharCode("curc"));
    static constexpr int32_t kRangeKey = static_cast<int32_t>(FourCharCode("dbrg"));
    static constexpr int32_t kGainKey = static_cast<int32_t>(FourCharCode("geqg"));
    static constexpr int32_t kEnableAKey = static_cast<int32_t>(FourCharCode("nblA"));
    static constexpr int32_t kEnableBKey = static_cast<int32_t>(FourCharCode("nblB"));
    static constexpr int32_t kPeqBypassKey = static_cast<int32_t>(FourCharCode("peqb"));
    static constexpr int32_t kPeqAllBypassKey = static_cast<int32_t>(FourCharCode("pqon"));
    static constexpr int32_t kShowPeqKey = static_cast<int32_t>(FourCharCode("shPQ"));
    static constexpr int32_t kConfigKey = static_cast<int32_t>(FourCharCode("cnfg"));

    /** The ISO 1/3-octave centre frequencies of the 31 bands, 20 Hz .. 20 kHz. */
    static const std::array<double, UnitShape::kGraphicBandCount>& IsoFrequencies();

    MasterGraphicEqWindow();
    ~MasterGraphicEqWindow() override;

    /** 0 (A) or 1 (B) becomes the selected input, as a user change; other values are ignored. */
    void SelectChannel(unsigned channel);
    /** The click of "EQ Flat": when a gain of the selected input is not 0, asks; on Yes sets each of
        its 31 gains to 0 and sends each to the unit itself, paced (each wait a step of the message
        loop). Meanwhile the flat holds the device watcher's periodic sender (its own hold, which no
        other act's pause or hold touches): what the user changes while the bands go is sent after
        them. A band waits while the unit's answer with every value is awaited, and goes once that
        answer is in or cut. The flat runs for the unit session of its Yes: once that unit has gone,
        the remaining bands are set to 0 in the editor and nothing more is sent. A click while the
        bands go follows them. */
    void OnEqFlat();
    /** True while "EQ Flat" sends its bands. */
    bool IsFlattening() const { return flatSteps.IsWaiting(); }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    const char* GetClassNameText() const override { return "MasterGraphicEqWindow"; }

    // The program's shared parameters ----------------------------------------------------------------

    /** Band m's frequency (m 0..30); null outside. */
    static FloatParam* BandFrequency(int32_t band);
    /** Band m's Q of an input; null outside. */
    static FloatParam* BandQ(int32_t input, int32_t band);
    static FloatParam& ShowPeq();
    /** 1 while the user has linked the inputs' graphic equalisers (set by the input linking window). */
    static FloatParam& GeqLinked();
    /** 2 when the configuration pairs the inputs, else 1 when GeqLinked is 1, else 0. */
    static FloatParam& LinkState();
    /** The parametric band's drawn on/off state (1 = not drawn): 1 while show-PEQ is off or the
        input's whole parametric equaliser is bypassed, else the stored value (the band's bypass). */
    static double PeqDrawFlagValueMap(XParam* param, double stored, int32_t input);

    // The window's own ------------------------------------------------------------------------------

    FloatParam& GetCurActiveChannel() { return curActiveChannel; }
    FloatParam& GetRangeParam() { return dbRange; }
    /** Input 0..1, parametric band 0..10; null outside. */
    FloatParam* GetDrawFlag(int32_t input, int32_t band);
    /** The views and controls, null before the build or outside the range. */
    XEQView* GetEqView(int32_t input) const;
    GEQFilterPanel* GetPanel(int32_t input, int32_t band) const;
    XButton* GetTab(int32_t input) const;
    XButton* GetEqOnButton(int32_t input) const;
    XButton* GetEqFlatButton() const { return eqFlatButton; }
    XButton* GetShowPeqButton() const { return showPeqButton; }
    XButton* GetRangeButton() const { return rangeButton; }
    InputParameterLinkWindow* GetLinkWindow() const { return linkWindow; }

    static const XRGB kActiveColor;
    static const XRGB kInactiveColor;

protected:
    void BuildContent() override;

private:
    void BuildLinkControls();
    void BuildTabs();
    void BuildEqView(int32_t input);
    void BuildButtons();
    void BuildCompareCovers();
    void WatchAfterBuild();

    void UpdateLinkState();
    void ApplyDisplayRange();
    /** The input's view as the active one (in front, without a 0 dB line of its own) or behind it (thin,
        dimmed, drawing the 0 dB line), by its equaliser's on/off state. */
    void ShowInputEnabled(int32_t input);
    void ShowActiveChannel(int32_t active);
    void SetBandQ(int32_t input, int32_t band, const XParam* gain);
    /** "EQ Flat" band by band: zeroes the band, then after kFlatChangeWaitMs sends it. */
    void FlattenBand(int32_t input, int32_t band, bool toBothInputs);
    /** Sends the zeroed band to the input's own wire id, or to input target's (and then the next
        target's) when it goes to both inputs; each request followed by its wait. A request refused
        while the unit's answer with every value is awaited is made again after the wait. */
    void SendFlatBand(int32_t input, int32_t band, bool toBothInputs, int32_t target);
    /** The next band after the last one's wait, or the end of the flat. */
    void FlattenNextBand(int32_t input, int32_t band, bool toBothInputs);
    /** Whether the unit session of the flat's Yes has ended (its unit gone, or another's begun). */
    bool IsFlatUnitGone() const;
    /** The unit of the flat's Yes has gone: band and the bands after it are set to 0 in the editor,
        unsent, and the flat ends. */
    void FlattenRestWithoutUnit(int32_t input, int32_t band, bool toBothInputs);
    /** Ends the flat's hold of the sender (only its own), if it holds it. */
    void EndFlat();

    FloatParam curActiveChannel;
    FloatParam bandType;
    std::array<std::array<FloatParam, kDrawFlagCount>, UnitShape::kInputCount> drawFlags;
    FloatParam dbRange;
    XRGB activeColor = kActiveColor;
    XRGB inactiveColor = kInactiveColor;
    uint32_t activeLineWidth = 2;
    uint32_t inactiveLineWidth = 1;

    /** The faders' style: a drag follows the pointer unless Alt asks for fine steps. */
    std::unique_ptr<DelaySliderStyle> faderStyle;
    InputParameterLinkWindow* linkWindow = nullptr; // child views, from here on
    std::array<XEQView*, UnitShape::kInputCount> views{};
    std::array<std::array<GEQFilterPanel*, UnitShape::kGraphicBandCount>, UnitShape::kInputCount> panels{};
    std::array<XButton*, UnitShape::kInputCount> tabs{};
    std::array<XButton*, UnitShape::kInputCount> eqOnButtons{};
    XButton* eqFlatButton = nullptr;
    XButton* showPeqButton = nullptr;
    XButton* rangeButton = nullptr;

    /** "EQ Flat"'s paced sending, the unit session of its Yes, and the requests whose sender it
        holds (null: none). */
    XStepTimer flatSteps;
    int64_t flatSession = UnitSession::kNoSession;
    IDeviceRequests* flatHeldOn = nullptr; // not owned
};
