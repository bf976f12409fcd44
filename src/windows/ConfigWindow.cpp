/*
 * Builds the configuration window's columns (program details, configuration and edit mode,
 * per-output routing, output labels and configuration LEDs) and keeps two forms of the program
 * details in step. The name, author, revision and date texts are packed one byte per character
 * into preset integers, and are unpacked back into text when those integers change. ParamChanged
 * dispatches both directions by watcher key. The LED parameters are virtual: each one reads and
 * writes a single bit of one preset mask parameter through a value map and a veto. A user's choice
 * of configuration sets that LED pattern and sends the mask to the unit. User edits of labels and
 * of the edit mode also start linked-channel copies.
 */
#include "windows/ConfigWindow.h"

#include "core/ParamEdits.h"
#include "core/ParamRegistry.h"
#include "core/UserEdit.h"
#include "core/XParam.h"
#include "device/ChannelLinking.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IAppConfirmations.h"
#include "device/IAppParamGroups.h"
#include "device/IAppWindowControl.h"
#include "device/IDeviceRequests.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/IControlEditHold.h"
#include "gui/XButton.h"
#include "gui/XCanvas.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "widgets/XTextEditView.h"
#include "windows/CompareOverlay.h"
#include "windows/WindowPieces.h"

#include <cmath>
#include <string>

namespace
{
// Printable ASCII runs from space to tilde; every byte outside this range becomes '?' in text
// going into or coming out of the packed integers.
constexpr int32_t kFirstPrintable = 0x20;
constexpr int32_t kLastPrintable = 0x7E;

constexpr const char* kConfigBackground = "Configuration\\configbg.png";
constexpr const char* kLongFieldPicture = "Configuration\\SpinnerTextFieldLong.png";
/** The program column's fields: as high as the field's font with its descenders ("medium", 15
    pixels, drawn 1 below the inner top), and 2 pixels inside their picture on every side. */
constexpr int32_t kProgramFieldHeight = 19;
constexpr const char* kMediumDropDown = "Configuration\\DropDownMedium.png";
constexpr const char* kStandardDim = "Configuration\\editModeStandard_dim.png";
constexpr const char* kStandardLit = "Configuration\\editModeStandard_lit.png";
constexpr const char* kFullEditDim = "Configuration\\editModeFullEdit_dim.png";
constexpr const char* kFullEditLit = "Configuration\\editModeFullEdit_lit.png";
constexpr const char* kRoutingDropDown = "widget\\DropDown96.png";
constexpr const char* kRoutingDisabled = "widget\\DropDown96_disabled.png";
constexpr const char* kLabelFieldPicture = "widget\\SpinnerTextFieldLarge.png";
constexpr const char* kLedDim = "block\\blockLedDim.png";
constexpr const char* kLedLit = "block\\blockLedYellow.png";
// Column titles of the LED buttons, indexed by led, so bit 0 is Sub and bit 3 is Hi.
constexpr const char* kLedTitles[] = {"Sub", "Lo", "Mid", "Hi"};

const XRGB kHeadingColour{179, 179, 179, 255};
const XRGB kLedTitleColour{220, 220, 220, 255};

/** Rows of the output columns: output 6 at the top, one every 34 pixels. */
constexpr int32_t kOutputRowPitch = 34;

/** LEDs of a configuration, outputs 1..6: bit j is LED j (1 Sub, 2 Lo, 4 Mid, 8 Hi). */
constexpr int32_t kSub = 1, kLo = 2, kMid = 4, kHi = 8;
// Each row is a configuration index and each column an output (column 0 is output 1). For example,
// row 1, column 1 holds kLo | kMid = 6, so choosing 3-Way Stereo lights LEDs 1 and 2 of output 2.
// The Free Configuration row is all zeros, so choosing it clears every LED.
constexpr int32_t kConfigLeds[ConfigWindow::kConfigurationCount][UnitShape::kOutputCount] = {
    {kLo, kHi, 0, kLo, kHi, 0},                                // 2-Way Stereo + FR
    {kSub, kLo | kMid, kHi, kSub, kLo | kMid, kHi},            // 3-Way Stereo
    {kSub, kLo, kMid, kHi, 0, 0},                              // 4-Way + FR
    {kSub, kLo, kLo | kMid, kMid, kHi, 0},                     // 5-way + FR
    {0, 0, 0, 0, 0, 0},                                        // Free Configuration
    {kSub, kLo | kMid, kMid | kHi, 0, kLo | kMid, kMid | kHi}, // 3W Stereo-Mono Sub+FR
    {kSub, kLo, kMid, kHi, kMid, kHi},                         // 4W Stereo-Mono Sub/LF
};

using WindowPieces::At;
using WindowPieces::Box;
using WindowPieces::Font;

XParam* PresetParam(int32_t id)
{
    // Returns null when there is no preset group, or when the group has no parameter with that id.
    XParamGroup* group = GetAppParamGroups().GetPresetGroup();
    return group != nullptr ? group->GetParam(id) : nullptr;
}

int32_t LedBit(int32_t output, int32_t led)
{
    // Gives the LED's bit in the mask, with each output taking a block of kLedsPerOutput bits.
    // With 4 LEDs per output, output 2, led 3 gives bit 11. The same number is the LED's group id
    // and its slot in leds.
    return led + ConfigWindow::kLedsPerOutput * output;
}

bool IsLedIndex(int32_t output, int32_t led)
{
    // Checks both indices before LedBit is used as a shift amount or as an array index.
    return output >= 0 && output < UnitShape::kOutputCount && led >= 0 && led < ConfigWindow::kLedsPerOutput;
}

/** The LED parameters' value map: their bit of ConfigLEDio (user = output x 256 + led). */
double LedValue(XParam*, double, int32_t user)
{
    // Splits the user value built in the constructor (output * 256 + led): 515 gives output 2, led
    // 3.
    const int32_t output = user / 256;
    const int32_t led = user % 256;
    XParam* mask = PresetParam(GlobalParamTables::kConfigLedsId);
    if (mask == nullptr || !IsLedIndex(output, led))
        return 0.0;
    // Gives 1.0 when the bit is set: a mask of 8 with bit 3 gives 1.0, and a mask of 7 gives 0.0.
    return (ParamEdits::TruncToInt(mask->GetValue()) >> LedBit(output, led)) & 1 ? 1.0 : 0.0;
}

/** The LED parameters' change veto: the change sets or clears their bit of ConfigLEDio, and is
    refused when the mask stays as it was. */
bool LedVeto(XParam*, double* value, int32_t user, int32_t phase)
{
    // Phases other than the change pass unchecked; only the change phase rewrites the mask.
    if (phase != ParamVeto::kChange)
        return true;
    const int32_t output = user / 256;
    const int32_t led = user % 256;
    XParam* mask = PresetParam(GlobalParamTables::kConfigLedsId);
    // The change is refused when the mask, the value or the indices are missing or out of range.
    if (mask == nullptr || value == nullptr || !IsLedIndex(output, led))
        return false;
    const int32_t bit = 1 << LedBit(output, led);
    const int32_t current = ParamEdits::TruncToInt(mask->GetValue());
    // Exactly 1.0 sets the bit and any other value clears it. With a current mask of 5 and bit
    // value 2, 1.0 gives 7 and 0.0 gives 5.
    const int32_t changed = *value == 1.0 ? current | bit : current & ~bit;
    return mask->ChangeValue(changed, true);
}

char Printable(char ch)
{
    // The byte is read as unsigned char, so bytes above 0x7F fail the range test instead of
    // passing as negative values.
    const int32_t byte = static_cast<unsigned char>(ch);
    return byte >= kFirstPrintable && byte <= kLastPrintable ? ch : '?';
}
} // namespace

// Packing ---------------------------------------------------------------------------------------------

uint32_t ConfigWindow::PackChars(const XString& text, int32_t from, bool zeroLast)
{
    // Takes kCharsPerInteger characters starting at from, with the first in the lowest byte.
    // Places past the text's end are filled with spaces, and zeroLast forces the final byte to 0.
    // With four places, "AB" from 0 packs to 0x20204241.
    const std::string chars = text.CStr();
    uint32_t packed = 0;
    for (int32_t place = 0; place < kCharsPerInteger; ++place)
    {
        const size_t at = static_cast<size_t>(from + place);
        char ch = at < chars.size() ? Printable(chars[at]) : ' ';
        if (zeroLast && place == kCharsPerInteger - 1)
            ch = '\0';
        packed |= static_cast<uint32_t>(static_cast<unsigned char>(ch)) << (8 * place);
    }
    return packed;
}

XString ConfigWindow::UnpackChars(double value)
{
    // The integers' range is 0..2147483647; anything else reads as its low 32 bits.
    const auto packed = static_cast<uint32_t>(std::isfinite(value) ? static_cast<int64_t>(value) : 0);
    std::string chars;
    // Reads from the lowest byte up and stops at the first zero byte, so an integer packed with
    // zeroLast yields one character fewer; non-printable bytes come back as '?'.
    for (int32_t place = 0; place < kCharsPerInteger; ++place)
    {
        const char ch = static_cast<char>((packed >> (8 * place)) & 0xFF);
        if (ch == '\0')
            break;
        chars += Printable(ch);
    }
    return XString(chars.c_str());
}

XString ConfigWindow::FitText(const XString& text, int32_t length)
{
    std::string chars = text.CStr();
    // Pads with spaces or cuts to exactly length characters, so every slice that PackChars reads
    // exists.
    chars.resize(static_cast<size_t>(length), ' ');
    return XString(chars.c_str());
}

XString ConfigWindow::StripTrailingBlanks(const XString& text)
{
    std::string chars = text.CStr();
    // Removes the padding added by FitText and by unpacking before text is written back; leading
    // and inner blanks stay.
    while (!chars.empty() && chars.back() == ' ')
        chars.pop_back();
    return XString(chars.c_str());
}

XString ConfigWindow::PrintableText(const XString& text)
{
    std::string chars = text.CStr();
    for (char& ch : chars)
        ch = Printable(ch);
    return XString(chars.c_str());
}

// Construction ----------------------------------------------------------------------------------------

ConfigWindow::ConfigWindow() : SubWindow("Configuration", kConfigBackground, GlobalParamTables::kWndConfigId)
{
    // Pairs a watched parameter with the key its notices carry into ParamChanged.
    struct Watch
    {
        XParam* param;
        int32_t key;
    };
    // Each text parameter and each preset integer reports under its own key. ParamChanged maps the
    // text keys to packing and the integer keys to unpacking, for example kPresetNameKey + 2 to
    // the third name integer.
    const Watch watches[] = {
        {FindParam("%s", ParamPaths::kProgramName), kNameKey},
        {FindParam("%s", ParamPaths::kAuthorText), kAuthorKey},
        {FindParam("%s", ParamPaths::kRevisionText), kRevisionKey},
        {FindParam("%s", ParamPaths::kProgramDateText), kDateKey},
        {PresetParam(GlobalParamTables::kPresetNameFirstId), kPresetNameKey},
        {PresetParam(GlobalParamTables::kPresetNameFirstId + 1), kPresetNameKey + 1},
        {PresetParam(GlobalParamTables::kPresetNameFirstId + 2), kPresetNameKey + 2},
        {PresetParam(GlobalParamTables::kPresetNameFirstId + 3), kPresetNameKey + 3},
        {PresetParam(GlobalParamTables::kPresetNameFirstId + 4), kPresetNameKey + 4},
        {PresetParam(GlobalParamTables::kAuthorId), kAuthorIntKey},
        {PresetParam(GlobalParamTables::kRevisionId), kRevisionIntKey},
        {PresetParam(GlobalParamTables::kProgramDate1Id), kDate1Key},
        {PresetParam(GlobalParamTables::kProgramDate2Id), kDate2Key},
        {FindParam("%s", ParamPaths::kGlobalEditMode), kEditModeKey},
    };
    // Parameters that are not found get no watcher, and that part of the synchronisation stays
    // idle.
    for (const Watch& watch : watches)
        if (watch.param != nullptr)
            watch.param->AddWatcher(this, watch.key, false);
    // Label keys are kLabelKey plus the output index, and ParamChanged subtracts kLabelKey to
    // recover the output.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        if (XParam* label = OutputParam(output, ChannelParamTables::kOutputLabelId))
            label->AddWatcher(this, kLabelKey + output, false);

    // Each LED parameter carries the user value output * 256 + led, which LedValue and LedVeto
    // split back apart. It joins the window's group under its bit number as its id.
    XParam* mask = PresetParam(GlobalParamTables::kConfigLedsId);
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        for (int32_t led = 0; led < kLedsPerOutput; ++led)
        {
            auto param = std::make_unique<FloatParam>();
            const int32_t user = output * 256 + led;
            param->SetValueMapCallback(&LedValue, user);
            param->SetVetoCallback(&LedVeto, user);
            paramGroup.AddParam(param.get(), LedBit(output, led), false);
            // The LED passes every notice of the mask on to its own watchers (its button), and is
            // held with it, as its edit writes it.
            if (mask != nullptr)
            {
                mask->AddWatcher(param.get(), 0, true);
                TieControlEditHold(*param, *mask);
            }
            // leds owns each parameter, stored at its bit number, which is the slot GetLedParam
            // reads.
            leds[static_cast<size_t>(LedBit(output, led))] = std::move(param);
        }
    }
}

ConfigWindow::~ConfigWindow()
{
    // The window leaves parameter notices before the LED parameters it created are untied and
    // released.
    XParam::ForgetWatcher(this);
    for (std::unique_ptr<FloatParam>& led : leds)
    {
        // Each LED is untied from its edit hold while it still exists, then released.
        if (led != nullptr)
            UntieControlEditHold(*led);
        led.reset();
    }
}

FloatParam* ConfigWindow::GetLedParam(int32_t output, int32_t led) const
{
    // Returns null for any pair outside the ranges; otherwise returns the parameter stored at the
    // LED's bit number.
    return IsLedIndex(output, led) ? leds[static_cast<size_t>(LedBit(output, led))].get() : nullptr;
}

// The page --------------------------------------------------------------------------------------------

void ConfigWindow::BuildContent()
{
    // The compare cover is added last, after every column and heading, so it lies above all of the
    // controls.
    BuildProgramColumn();
    BuildConfigurationColumn();
    BuildRoutingColumn();
    BuildDestinationColumn();
    BuildLedColumn();
    BuildHeadings();
    CompareOverlay::Add(*this);
}

void ConfigWindow::AddTextField(int32_t x, int32_t y, int32_t width, int32_t height, XParam* param,
                                const char* picture)
{
    // The frame picture sits 2 pixels above and left of the field and is added first, so the field
    // draws over it.
    AddChild(new XPict(At(x - 2, y - 2), nullptr, picture, true));
    auto* field = new XTextEditView(Box(x, y, width, height));
    field->SetBackColor(fieldColour);
    field->SetForeColor(textColour);
    field->SetTransparent(false);
    field->SetFont(Font("medium"));
    AddChild(field);
    field->SetPot(param);
}

void ConfigWindow::BuildProgramColumn()
{
    XRGB labelColour{138, 146, 156, 255};
    // The skin's "windowTextDim" replaces the default label colour when the dictionary has it.
    GetColorDictionary().FindColor("windowTextDim", labelColour);
    auto label = [&](const char* text, int32_t y)
    { AddChild(new XText(Box(25, y, 120, 9), text, labelColour, Font("smallbold"), XView::kJustifyLeft)); };

    label("UNIT MEMORY", 51);
    AddChild(new XPict(At(23, 62), nullptr, kLongFieldPicture, true));
    // The current preset is shown as bound text, not as an editable field.
    AddChild(new XText(Box(26, 65, 127, kProgramFieldHeight),
                       GetAppParamGroups().GetParam(GlobalParamTables::kCurrentPresetId), textColour,
                       Font("medium"), XView::kJustifyLeft));

    const char* const paths[] = {ParamPaths::kProgramName, ParamPaths::kAuthorText, ParamPaths::kRevisionText,
                                 ParamPaths::kProgramDateText};
    const char* const labels[] = {"PROGRAM NAME", "AUTHOR", "REVISION", "DATE"};
    // Four label and field pairs, 40 pixels apart. Row 2 (REVISION) puts its label at y 171 and
    // its field at y 184.
    for (int32_t row = 0; row < 4; ++row)
    {
        label(labels[row], 91 + 40 * row);
        AddTextField(25, 104 + 40 * row, 127, kProgramFieldHeight, FindParam("%s", paths[row]),
                     kLongFieldPicture);
    }
}

void ConfigWindow::BuildConfigurationColumn()
{
    XRGB labelColour{138, 146, 156, 255};
    GetColorDictionary().FindColor("windowTextDim", labelColour);
    // Shared setup for the two menus in this column; a null font keeps the popup's own font.
    auto dropDown = [&](int32_t y, XParam* param, const char* font)
    {
        auto* popup = new XPopupMenu(Box(187, y, 149, 25), nullptr, nullptr);
        popup->SetArrowImage(kMediumDropDown, kMediumDropDown);
        popup->SetLabelRect(XRect(2, 1, 118, 24));
        popup->SetTextColors(textColour, textColour);
        popup->SetBackColor(fieldColour);
        popup->SetForeColor(textColour);
        popup->SetTransparent(true);
        if (font != nullptr)
            popup->SetFont(Font(font));
        AddChild(popup);
        popup->SetPot(param);
        return popup;
    };

    AddChild(new XText(Box(188, 42, 98, 26), "CONFIGURATION", labelColour, Font("smallbold"),
                       XView::kJustifyLeft));
    XParam* config = FindParam("%s", ParamPaths::kCurrentConfig);
    // The menu's choice is the user's change of the configuration (its question and reset follow
    // it); a list opened and closed changes nothing.
    dropDown(60, config, "small");
    // The user's choice of the free configuration needs full edit: watched from now on.
    if (config != nullptr)
        config->AddWatcher(this, kConfigKey, true);

    // Two image buttons share the edit mode parameter: standard has match value 0 and full edit
    // has match value 1.
    XParam* editMode = FindParam("%s", ParamPaths::kGlobalEditMode);
    auto* standard = new XButton(At(208, 105), editMode, kStandardDim, kStandardLit);
    standard->SetMatchValue(0.0f);
    AddChild(standard);
    auto* fullEdit = new XButton(At(208, 129), editMode, kFullEditDim, kFullEditLit);
    fullEdit->SetMatchValue(1.0f);
    AddChild(fullEdit);

    AddChild(
        new XText(Box(188, 171, 98, 9), "INPUT SOURCE", labelColour, Font("smallbold"), XView::kJustifyLeft));
    dropDown(180, FindParam("%s", ParamPaths::kInputMode), nullptr);
}

void ConfigWindow::BuildOutputMarkers(int32_t x)
{
    // Outputs count down, so the highest number lands in row 0. With six outputs, output 1 lands
    // in row 5 and its number text sits at y 55 + 34 × 5 = 225.
    for (int32_t number = UnitShape::kOutputCount; number >= 1; --number)
    {
        const int32_t row = UnitShape::kOutputCount - number;
        // The colour parameter ids run on from kColorChanFirstId, one per output, so number - 1
        // picks this output's colour.
        WindowPieces::AddColourBlocks(*this, PresetParam(GlobalParamTables::kColorChanFirstId + number - 1),
                                      x, 61 + kOutputRowPitch * row);
        XString text;
        text.Format("%d", number);
        AddChild(new XText(Box(x + 14, 55 + kOutputRowPitch * row, 28, 28), text.CStr(), kHeadingColour,
                           Font("large"), XView::kJustifyCentred));
    }
}

void ConfigWindow::BuildRoutingColumn()
{
    BuildOutputMarkers(355);
    XParam* editMode = FindParam("%s", ParamPaths::kGlobalEditMode);
    for (int32_t number = UnitShape::kOutputCount; number >= 1; --number)
    {
        const int32_t row = UnitShape::kOutputCount - number;
        auto* popup = new XPopupMenu(Box(394, 55 + kOutputRowPitch * row, 96, 26), nullptr, nullptr);
        popup->SetArrowImage(kRoutingDropDown, kRoutingDropDown);
        popup->SetLabelRect(XRect(2, 0, 69, 25));
        popup->SetTextColors(textColour, textColour);
        popup->SetBackColor(fieldColour);
        popup->SetForeColor(textColour);
        popup->SetTransparent(true);
        AddChild(popup);
        // number - 1 turns the 1-based output number back into the 0-based index that OutputParam
        // takes.
        popup->SetPot(OutputParam(number - 1, ChannelParamTables::kOutputSourceId));
        // In standard edit the sources follow the configuration: a cover keeps them from the mouse.
        auto* cover = new XPict(At(394, 55 + kOutputRowPitch * row), nullptr, kRoutingDisabled, true);
        AddChild(cover);
        if (editMode != nullptr)
            cover->SetShowParam(editMode, 0);
    }
    // The covers take their state; the window's own reaction to the edit mode is not asked for.
    if (editMode != nullptr)
        editMode->NotifyWatchers(ParamCode::kValueSet, this);
}

void ConfigWindow::BuildDestinationColumn()
{
    BuildOutputMarkers(512);
    for (int32_t number = UnitShape::kOutputCount; number >= 1; --number)
    {
        const int32_t row = UnitShape::kOutputCount - number;
        // These label parameters are the ones watched in the constructor, so a user edit here can
        // be copied to a linked partner.
        AddTextField(556, 59 + kOutputRowPitch * row, 86, 21,
                     OutputParam(number - 1, ChannelParamTables::kOutputLabelId), kLabelFieldPicture);
    }
}

void ConfigWindow::BuildLedColumn()
{
    BuildOutputMarkers(670);
    for (int32_t led = 0; led < kLedsPerOutput; ++led)
        AddChild(new XText(Box(713 + 17 * led, 49, 16, 9), kLedTitles[led], kLedTitleColour, Font("tiny"),
                           XView::kJustifyCentred));
    // Outputs count down so that the top row is the last output, matching the marker rows; output
    // index 0 lands in the bottom row.
    for (int32_t output = UnitShape::kOutputCount - 1; output >= 0; --output)
    {
        const int32_t row = UnitShape::kOutputCount - 1 - output;
        for (int32_t led = 0; led < kLedsPerOutput; ++led)
            AddChild(new XButton(At(716 + 17 * led, 65 + kOutputRowPitch * row), GetLedParam(output, led),
                                 kLedDim, kLedLit));
    }
}

void ConfigWindow::BuildHeadings()
{
    struct Heading
    {
        const char* text;
        int32_t x, width;
    };
    // Each heading is centred over its column's x and width, at y 17 and 20 pixels high.
    const Heading headings[] = {{"PROGRAM", 11, 157},
                                {"CONFIGURATION", 175, 162},
                                {"ROUTING", 344, 150},
                                {"DESTINATION", 501, 150},
                                {"CONFIG LEDS", 659, 130}};
    for (const Heading& heading : headings)
        AddChild(new XText(Box(heading.x, 17, heading.width, 20), heading.text, kHeadingColour,
                           Font("dialogLabel"), XView::kJustifyCentred));
}

// Reactions -------------------------------------------------------------------------------------------

void ConfigWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Only value changes that name a parameter are handled here; every notice still reaches the
    // base class at the end.
    if (XMsgCode::IsValueChange(code) && param != nullptr)
    {
        if (key == kConfigKey)
        {
            // The configuration index is truncated to an integer before it is compared with
            // kFreeConfiguration and used as a row of kConfigLeds.
            const int32_t config = ParamEdits::TruncToInt(param->GetValue());
            XParam* editMode = FindParam("%s", ParamPaths::kGlobalEditMode);
            // The user's choice of the free configuration alone: a configuration from the unit (a
            // report, a take, a recall's re-read) comes with the unit's own edit mode, which the unit
            // keeps as it is; a load or a peek at a stored preset changes no edit mode.
            if (config == kFreeConfiguration && editMode != nullptr && UserEdit::IsSingleEdit(code))
                editMode->ChangeValue(1.0, true);
            // The user's choice of a configuration lights its LEDs and gives the unit their pattern
            // at once: the application asks the unit for every value after a configuration change,
            // and a pattern the unit did not have by then would come back dark.
            if (UserEdit::IsSingleEdit(code))
            {
                // Each LED change passes through LedVeto into the mask, so the mask holds the
                // whole pattern before SendConfigLeds reads it.
                ShowConfigLeds(static_cast<uint32_t>(config));
                SendConfigLeds();
            }
        }
        else if (key == kNameKey)
            PackProgramName();
        else if (key >= kPresetNameKey && key < kPresetNameKey + kPresetNameIntegers)
            UnpackProgramName(key - kPresetNameKey);
        else if (key == kAuthorKey)
            PackAuthor();
        else if (key == kAuthorIntKey)
            UnpackAuthor();
        else if (key == kRevisionKey)
            PackRevision();
        else if (key == kRevisionIntKey)
            UnpackRevision();
        else if (key == kDateKey)
            PackDate();
        else if (key == kDate1Key || key == kDate2Key)
            UnpackDate(key == kDate1Key ? 0 : 1);
        else if (key >= kLabelKey && key < kLabelKey + UnitShape::kOutputCount)
        {
            // A link copy follows the user's edit of the label alone: the labels a configuration or
            // a preset sets come as they are meant.
            if (UserEdit::IsSingleEdit(code))
                CopyLinkedLabel(key - kLabelKey, param);
        }
        else if (key == kEditModeKey)
        {
            // A new edit mode resets the delay windows' link boxes, as a new configuration does,
            // before the standard edit's copies: a group must not carry a copied delay further.
            GetAppWindowControl().RefreshDelayWindows();
            // The copies follow the user's own choice of standard edit alone: the unit's edit mode
            // (its report, a take, a recall's re-read), a load's and a configuration's come with
            // their channels as they are.
            if (param->GetValue() == 0.0 && UserEdit::IsSingleEdit(code))
                GetAppConfirmations().ApplyStandardEditLinks();
        }
    }
    // Always forwarded, whether or not this window acted on the notice.
    SubWindow::ParamChanged(code, param, key);
}

void ConfigWindow::WritePacked(int32_t presetId, uint32_t packed)
{
    XParam* param = PresetParam(presetId);
    if (param == nullptr)
        return;
    // The value is stored, and then watchers are told kValueSet with this window named as the
    // source.
    param->SetValue(static_cast<double>(packed), true);
    param->NotifyWatchers(ParamCode::kValueSet, this);
}

void ConfigWindow::WriteText(const char* path, const XString& text)
{
    XParam* param = FindParam("%s", path);
    // Watchers are told only when SetText reports success.
    if (param != nullptr && param->SetText(text.CStr(), false))
        param->NotifyWatchers(ParamCode::kValueSet, this);
}

void ConfigWindow::PackProgramName()
{
    XParam* nameParam = FindParam("%s", ParamPaths::kProgramName);
    if (nameParam == nullptr)
        return;
    // The text keeps what the unit can store: what else was typed shows as '?'.
    const XString name = PrintableText(nameParam->GetText());
    // Written back before packing, so the text parameter and the packed integers hold the same
    // characters.
    WriteText(ParamPaths::kProgramName, name);
    // The name is padded or cut to kProgramNameLength and split over kPresetNameIntegers integers
    // in order. Only the last integer has its final byte zeroed, which marks the end of the name.
    // With four places per integer, integer 1 takes characters 4 to 7.
    const XString fitted = FitText(name, kProgramNameLength);
    for (int32_t index = 0; index < kPresetNameIntegers; ++index)
        WritePacked(GlobalParamTables::kPresetNameFirstId + index,
                    PackChars(fitted, kCharsPerInteger * index, index == kPresetNameIntegers - 1));
}

void ConfigWindow::UnpackProgramName(int32_t index)
{
    XParam* nameParam = FindParam("%s", ParamPaths::kProgramName);
    XParam* packed = PresetParam(GlobalParamTables::kPresetNameFirstId + index);
    if (nameParam == nullptr || packed == nullptr)
        return;
    // Starts from the current name padded to full length, so the characters of the other integers
    // stay and only this integer's slice is replaced.
    std::string name = FitText(nameParam->GetText(), kProgramNameLength).CStr();
    const std::string chars = UnpackChars(packed->GetValue()).CStr();
    // A zero byte ends the integer's characters: its other places are blank.
    for (int32_t place = 0; place < kCharsPerInteger; ++place)
    {
        const size_t at = static_cast<size_t>(kCharsPerInteger * index + place);
        // Places past the padded name are skipped.
        if (at < name.size())
            name[at] = static_cast<size_t>(place) < chars.size() ? chars[static_cast<size_t>(place)] : ' ';
    }
    // Trailing blanks, from padding or from a slice that ended early at a zero byte, are trimmed
    // before the text is written back.
    WriteText(ParamPaths::kProgramName, StripTrailingBlanks(XString(name.c_str())));
}

void ConfigWindow::PackAuthor()
{
    XParam* author = FindParam("%s", ParamPaths::kAuthorText);
    if (author == nullptr)
        return;
    const XString text = PrintableText(author->GetText());
    WriteText(ParamPaths::kAuthorText, text);
    // The author fits one integer, packed from character 0 with no zeroed last byte.
    WritePacked(GlobalParamTables::kAuthorId, PackChars(FitText(text, kAuthorLength), 0));
}

void ConfigWindow::UnpackAuthor()
{
    if (XParam* packed = PresetParam(GlobalParamTables::kAuthorId))
        WriteText(ParamPaths::kAuthorText, StripTrailingBlanks(UnpackChars(packed->GetValue())));
}

void ConfigWindow::PackRevision()
{
    XParam* revision = FindParam("%s", ParamPaths::kRevisionText);
    if (revision == nullptr)
        return;
    const XString text = PrintableText(revision->GetText());
    WriteText(ParamPaths::kRevisionText, text);
    // The revision is packed like the author: one integer from character 0.
    WritePacked(GlobalParamTables::kRevisionId, PackChars(FitText(text, kRevisionLength), 0));
}

void ConfigWindow::UnpackRevision()
{
    if (XParam* packed = PresetParam(GlobalParamTables::kRevisionId))
        WriteText(ParamPaths::kRevisionText, StripTrailingBlanks(UnpackChars(packed->GetValue())));
}

void ConfigWindow::PackDate()
{
    XParam* date = FindParam("%s", ParamPaths::kProgramDateText);
    if (date == nullptr)
        return;
    const XString text = PrintableText(date->GetText());
    WriteText(ParamPaths::kProgramDateText, text);
    // The date spans two integers: the first takes characters from 0 and the second from
    // kCharsPerInteger. Neither has its last byte zeroed.
    const XString fitted = FitText(text, kDateLength);
    WritePacked(GlobalParamTables::kProgramDate1Id, PackChars(fitted, 0));
    WritePacked(GlobalParamTables::kProgramDate2Id, PackChars(fitted, kCharsPerInteger));
}

void ConfigWindow::UnpackDate(int32_t index)
{
    XParam* date = FindParam("%s", ParamPaths::kProgramDateText);
    XParam* packed =
        PresetParam(index == 0 ? GlobalParamTables::kProgramDate1Id : GlobalParamTables::kProgramDate2Id);
    if (date == nullptr || packed == nullptr)
        return;
    // Only the changed integer's slice of the date is replaced; the other slice keeps its present
    // characters.
    std::string text = FitText(date->GetText(), kDateLength).CStr();
    const std::string chars = UnpackChars(packed->GetValue()).CStr();
    for (int32_t place = 0; place < kCharsPerInteger; ++place)
        text[static_cast<size_t>(kCharsPerInteger * index + place)] =
            static_cast<size_t>(place) < chars.size() ? chars[static_cast<size_t>(place)] : ' ';
    WriteText(ParamPaths::kProgramDateText, StripTrailingBlanks(XString(text.c_str())));
}

void ConfigWindow::CopyLinkedLabel(int32_t output, XParam* label)
{
    if (!IsChannelLinkingEnabled())
        return;
    XParam* linked = OutputParam(output, ChannelParamTables::kLinkedChannelId);
    // A missing link parameter counts as partner 0, which the test below refuses.
    const int32_t partner = linked != nullptr ? ParamEdits::TruncToInt(linked->GetValue()) : 0;
    // Only the lower output of a pair names the higher one.
    if (partner <= output + 1 || partner > UnitShape::kOutputCount)
        return;
    // The partner number is 1-based. Output index 0 with partner 2 passes (2 > 1) and writes the
    // label of index 1, while output index 1 with partner 2 is refused.
    if (XParam* partnerLabel = OutputParam(partner - 1, ChannelParamTables::kOutputLabelId))
        partnerLabel->ChangeText(label->GetText().CStr(), true);
}

// LEDs --------------------------------------------------------------------------------------------

void ConfigWindow::ShowConfigLeds(uint32_t config)
{
    // An index past the table is ignored, and the LEDs keep their state.
    if (config >= static_cast<uint32_t>(kConfigurationCount))
        return;
    // Each change goes through LedVeto, so the pattern is written into the preset mask one bit at
    // a time. Configuration 2 lights Sub on output 1 and no LED on outputs 5 and 6.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        for (int32_t led = 0; led < kLedsPerOutput; ++led)
            GetLedParam(output, led)->ChangeValue((kConfigLeds[config][output] >> led) & 1 ? 1.0 : 0.0, true);
}

void ConfigWindow::SendConfigLeds()
{
    XParam* mask = PresetParam(GlobalParamTables::kConfigLedsId);
    IDeviceRequests& requests = GetDeviceRequests();
    // A missing mask is given -1, so the same non-negative test also skips the send.
    const int32_t wireId = mask != nullptr ? requests.FindLiveWireId(mask) : -1;
    if (wireId >= 0)
        requests.SendParamValue(mask, wireId);
}

void ConfigWindow::CopyLinkedConfigLeds()
{
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        XParam* linked = OutputParam(output, ChannelParamTables::kLinkedChannelId);
        const int32_t partner = linked != nullptr ? ParamEdits::TruncToInt(linked->GetValue()) : 0;
        // Skips unlinked outputs, partners out of range, and partners at or below this output.
        // Each pair therefore copies once, from its lower output to its higher one: output index 0
        // with partner 3 copies into the LEDs of index 2.
        if (partner < 1 || partner > UnitShape::kOutputCount || output >= partner - 1)
            continue;
        for (int32_t led = 0; led < kLedsPerOutput; ++led)
            GetLedParam(partner - 1, led)->ChangeValue(GetLedParam(output, led)->GetValue(), true);
    }
}
