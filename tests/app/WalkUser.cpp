/*
 * Plays the user of the session walk at the editor. Each action draws its choices from the shared
 * mt19937 through Pick and acts through the windows' controls (WalkControls) or the registered
 * commands. Most actions follow one order: snapshot DocumentValues and session.TargetValues, act,
 * run posted messages with session.RunPosted, then pass the snapshots to EditedNow and
 * MarkIfChanged. Those two write the walk's shared session.model: editsSinceSync, expectedMark and
 * markReason; lastEdit, typed and userChoseChange are written directly. WalkRules checks made
 * along the way record failures under named rules.
 */
#include "WalkUser.h"

#include "WalkRules.h"
#include "WalkSession.h"
#include "WalkValues.h"
#include "app/QM7StoreCmd.h"
#include "app/ShellDialogs.h"
#include "app/SpeakerConfigurations.h"
#include "core/ParamRegistry.h"
#include "core/XCommand.h"
#include "core/XCommandManager.h"
#include "core/XParamDesc.h"
#include "core/XParamGroup.h"
#include "device/ChannelInput.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "device/XParamDoc.h"
#include "gui/XButton.h"
#include "gui/XPopupMenu.h"
#include "support/gui/SkinTestSupport.h"
#include "widgets/XTextEditView.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/EditorWindows.h"
#include "windows/SubWindow.h"
#include "windows/SubWindowRegistry.h"

#include <cstdlib>
#include <juce_core/juce_core.h>
#include <utility>

using namespace WalkValues;

namespace
{
/** The box of the output delay window that links outputs 5 and 6. */
constexpr int32_t kBoxFiveSix = 4;
/** The regions of an output channel's block that its paste brings. */
constexpr int32_t kChannelBlock = ChannelParamTables::kRegionCrossover | ChannelParamTables::kRegionOutputEq |
                                  ChannelParamTables::kRegionOutputDelay |
                                  ChannelParamTables::kRegionLimiters;
/** The walk's own files of other configurations, each with that configuration's links. */
constexpr int32_t kFileConfigurations[] = {0, 4, 5};
} // namespace

WalkUser::WalkUser(WalkSession& walkSession, WalkRules& walkRules, std::mt19937& walkRandom)
    : session(walkSession), rules(walkRules), random(walkRandom)
{
    QM7App& app = session.App();
    // The windows, laid out by the skin. Every editor window is made, as the application makes them at
    // start-up: the crossover window ties the compare covers of all of them to the listen mode and the
    // connection.
    rules.Check(SkinTestSupport::UseBuiltSkin(), "the built skin loaded");
    for (const char* name :
         {EditorWindows::kConfiguration, EditorWindows::kCrossover, EditorWindows::kInputParametricEq,
          EditorWindows::kInputGraphicEq, EditorWindows::kInputDelay, EditorWindows::kOutputDelay,
          EditorWindows::kSystemOverview, EditorWindows::kOutputParametricEq,
          EditorWindows::kLimitersAndLevels, EditorWindows::kFrequencyResponse,
          EditorWindows::kFrontPanelAccess, EditorWindows::kPresets, EditorWindows::kContactClosure})
        app.GetWindows().Get(name);
    // Kept for ClickDelayBox, which reads the check value of box kBoxFiveSix from it, and for the
    // Output Delay entry of typedWindows.
    delayWindow = app.GetWindows().Get<ChannelDelayWindow>(EditorWindows::kOutputDelay);
    std::vector<SubWindow*> shown{app.GetWindows().Get(EditorWindows::kConfiguration), delayWindow,
                                  app.GetWindows().Get(EditorWindows::kLimitersAndLevels),
                                  app.GetWindows().Get(EditorWindows::kInputParametricEq)};
    for (SubWindow* window : shown)
        window->Show();
    // WalkControls is given only these four shown windows; editable below keeps only the targets
    // whose control controls->Find locates among them.
    controls = std::make_unique<WalkControls>(shown);
    // Each entry's units are the values that ClickIntoShownField sets to a drawn choice before
    // picking a field; Input Parametric Eq has none, so its fields are typed in whatever unit they
    // show.
    typedWindows = {
        {"Limiters and Levels",
         app.GetWindows().Get(EditorWindows::kLimitersAndLevels),
         {ParamRegistry::Find(ParamPaths::kThresholdUnits)}},
        {"Output Delay",
         delayWindow,
         {ParamRegistry::Find(ParamPaths::kOutDelayUnits), ParamRegistry::Find(ParamPaths::kTempUnits)}},
        {"Input Parametric Eq", app.GetWindows().Get(EditorWindows::kInputParametricEq), {}}};
    // The overview's blocks run the copy and paste commands, which they register as they are built.
    app.GetWindows().Get(EditorWindows::kSystemOverview)->Show();
    // Paste later looks up CopyChannelN and PasteChannelN by name, and Store looks up
    // QM7StoreCmd::kName, through FindCommandByName.
    app.RegisterCommands();

    // The user edits what a window shows a control of (in Compare the covers take the clicks but on
    // the mutes, which act at the unit).
    for (XParam* param : session.Targets())
        if (controls->Find(*param) != nullptr)
            editable.push_back(param);

    // The values the document keeps: its groups' but the transient ones (the mutes, say).
    std::vector<XParamGroup*> documentGroups{GetAppParamGroups().GetPresetGroup()};
    // documentParams is built once in this fixed order (preset group, inputs, outputs), and
    // DocumentValues returns values in the same order, so MarkIfChanged can compare two snapshots
    // index by index.
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        documentGroups.push_back(GetInputChannel(input));
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        documentGroups.push_back(GetOutputChannel(output));
    for (XParamGroup* group : documentGroups)
        for (int32_t at = 0; at < group->CountParams(); ++at)
            if ((group->GetParamAt(at)->GetFlags() & XParamDesc::kFlagTransient) == 0)
                documentParams.push_back(group->GetParamAt(at));

    // Documents of other configurations, each with that configuration's links (program writes).
    for (const char* file : {"Edited.qm7", "Defaults.qm7", "OddNames.qm7"})
        files.push_back(std::string(KRX_SOURCE_DIR) + "/tests/device/data/presets/" + file);
    // Sets each configuration, links every output as its SpeakerConfigurations entry says, lets
    // posted reactions settle, and saves it, so files ends with the three fixed presets plus one
    // file for each of the three configurations.
    for (const int32_t config : kFileConfigurations)
    {
        ConfigParam()->SetValue(config, true);
        for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
            LinkParam(output)->SetValue(SpeakerConfigurations::Find(config, output + 1)->linkedChannel, true);
        session.RunPosted();
        files.push_back(session.Scenario().folder.Child("configuration" + std::to_string(config) + ".qm7"));
        rules.Check(app.GetParamDoc()->SaveAs(files.back().c_str()) == 0, "a document saved");
    }
    // New clears expectedMark; three-way stereo with outputs linked in pairs is the document state
    // the walk starts from.
    New();
    ConfigParam()->SetValue(kThreeWayStereo, true);
    AppScenario::LinkOutputsInPairs();
    session.RunPosted();
}

WalkUser::~WalkUser() = default;

int WalkUser::Pick(int count)
{
    // Returns 0 to count - 1, so count must be at least 1; for example, Pick(3) gives 0, 1 or 2.
    return static_cast<int>(random() % static_cast<uint32_t>(count));
}

// Edits ---------------------------------------------------------------------------------------------

XParam* WalkUser::EditTarget(Target target)
{
    // Drawn before the switch for every target, so Target::any consumes this draw and then a
    // second one for its index below.
    const int32_t output = Pick(UnitShape::kOutputCount);
    switch (target)
    {
    case Target::amplifier:
        return GetOutputChannel(output)->GetParam(ChannelParamTables::kAmplifierIndexId);
    case Target::threshold:
        return GetOutputChannel(output)->GetParam(ChannelParamTables::kLimitThresholdId);
    case Target::delayInGroup:
        // 4 + Pick(2) is index 4 or 5, the zero-based outputs 5 and 6 that the delay window's box
        // kBoxFiveSix groups.
        return GetOutputChannel(4 + Pick(2))->GetParam(ChannelParamTables::kOutputDelayId);
    case Target::any:
        break;
    }
    // editable must hold at least one value here, since Pick needs a positive count.
    return editable[static_cast<size_t>(Pick(static_cast<int>(editable.size())))];
}

std::string WalkUser::Edit(Target target)
{
    return EditThroughControl(*EditTarget(target));
}

std::string WalkUser::EditBeforeTick()
{
    // Two draws in three return "" with no edit; the third wraps the edit's detail, for example "
    // after an edit: <path> up to 3;".
    if (Pick(3) != 0)
        return "";
    return " after an edit" + Edit(Target::any) + ";";
}

void WalkUser::EditedNow(const std::vector<double>& before)
{
    const std::vector<double> after = session.TargetValues();
    // An unchanged snapshot means nothing to record.
    if (after == before)
        return;
    WalkSession::Model& model = session.model;
    // Edits are recorded only while the model has a present unit outside its bootloader whose
    // connect question was answered; otherwise they are not added to editsSinceSync.
    if (!model.present || model.bootloader || !session.Unit().IsAnswered())
        return;
    const std::vector<XParam*>& targets = session.Targets();
    // Each changed target is filed under its live wire id, so a second edit of the same wire id
    // replaces the earlier entry.
    for (size_t at = 0; at < targets.size(); ++at)
        if (after[at] != before[at])
            model.editsSinceSync[session.Watcher().FindLiveWireId(targets[at])] = targets[at];
}

std::vector<double> WalkUser::DocumentValues() const
{
    std::vector<double> values;
    for (const XParam* param : documentParams)
        values.push_back(param->GetValue());
    return values;
}

void WalkUser::MarkIfChanged(const std::vector<double>& document)
{
    const std::vector<double> now = DocumentValues();
    for (size_t at = 0; at < now.size(); ++at)
        if (now[at] != document[at])
        {
            // Only the first change found sets markReason while no mark is yet expected, so the
            // earliest cause of the due mark is kept.
            if (!session.model.expectedMark)
                session.model.markReason = std::string(documentParams[at]->GetFullPath().CStr()) +
                                           Text(" changed from %g", document[at]) + Text(" to %g", now[at]);
            session.model.expectedMark = true;
            return;
        }
}

std::string WalkUser::EditThroughControl(XParam& param)
{
    const std::vector<double> document = DocumentValues();
    const std::vector<double> before = session.TargetValues();
    const double old = param.GetValue();
    const bool up = Pick(2) == 0;
    // Read before the edit: what matters is whether the unit's values were coming in when the
    // control was used.
    const bool coming = session.Watcher().IsReceivingAll();
    const WalkControls::Tried tried = controls->Edit(param, up);
    std::string detail = std::string(": ") + param.GetFullPath().CStr() + (up ? " up" : " down");
    switch (tried)
    {
    // With no control shown nothing ran, so it returns before posted messages run and before
    // anything is recorded.
    case WalkControls::Tried::noControl:
        return detail + " (no control shown)";
    case WalkControls::Tried::covered:
        // A covered control still goes through the checks below, since a click the cover took can
        // still change a value (the mutes act at the unit).
        detail += " (covered)";
        break;
    case WalkControls::Tried::worked:
        break;
    }
    session.RunPosted();
    if (coming)
    {
        // The control takes no edit while the unit's values come in: it would show, reach no unit and
        // vanish under them.
        rules.Look(WalkRules::heldWhileTaking);
        if (session.TargetValues() != before)
            rules.Fail(WalkRules::heldWhileTaking, std::string("the control of ") +
                                                       param.GetFullPath().CStr() +
                                                       " took an edit while the unit's values came in");
    }
    EditedNow(before);
    MarkIfChanged(document);
    // An unchanged value leaves model.lastEdit as it was.
    if (param.GetValue() == old)
        return detail + " (no edit)";
    session.model.lastEdit = {&param, param.GetValue()};
    return detail + Text(" to %g", param.GetValue());
}

std::string WalkUser::ClickDelayBox()
{
    const std::vector<double> document = DocumentValues();
    const std::vector<double> before = session.TargetValues();
    XParam& check = *delayWindow->GetCheckParam(kBoxFiveSix);
    // Find returns the control shown for the check value; the cast gives null when it is not a
    // button, reported as no box shown.
    auto* box = dynamic_cast<XButton*>(controls->Find(check));
    if (box == nullptr)
        return " (no box shown)";
    const bool coming = session.Watcher().IsReceivingAll();
    const bool covered = controls->Click(*box) == WalkControls::Tried::covered;
    session.RunPosted();
    if (coming)
    {
        // The box writes the group's delays: a unit's values, held as theirs are.
        rules.Look(WalkRules::heldWhileTaking);
        if (session.TargetValues() != before)
            rules.Fail(WalkRules::heldWhileTaking,
                       "the delay box 5-6 wrote a delay while the unit's values came in");
    }
    // The group takes output 6's delay, and the link pairs follow: a user's edit where a delay changes.
    EditedNow(before);
    MarkIfChanged(document);
    // The detail reads, for example, " (covered): ticked" or ": not ticked", from the check value
    // after posted messages ran.
    return std::string(covered ? " (covered)" : "") + (check.GetValue() != 0.0 ? ": ticked" : ": not ticked");
}

// The fields ----------------------------------------------------------------------------------------

XTextEditView* WalkUser::ClickIntoShownField(std::string& detail)
{
    // A window is drawn, then each of its unit values is given a drawn choice; the control is used
    // only when the choice differs from the current value.
    const TypedWindow& typed = typedWindows[static_cast<size_t>(Pick(static_cast<int>(typedWindows.size())))];
    detail = std::string(": ") + typed.name;
    for (XParam* units : typed.units)
    {
        const int value = Pick(static_cast<int>(units->GetCount()));
        detail += std::string(", ") + units->GetDisplayTextOf(value).CStr();
        if (value != static_cast<int>(units->GetValue()) &&
            controls->Choose(*units, value) != WalkControls::Tried::worked)
        {
            detail += " (covered)";
            // A unit choice that the control did not take ends the attempt with no field, and
            // "(covered)" is added to the detail.
            return nullptr;
        }
        // Runs posted messages after each unit change so the fields show the new unit before they
        // are gathered.
        session.RunPosted();
    }
    std::vector<XTextEditView*> shown;
    // Only fields that are showing, enabled and bound to a float value are candidates.
    for (XTextEditView* field : WalkControls::Fields(*typed.window))
        if (field->isShowing() && field->IsEnabled() && IsFloatParam(field->GetPot()))
            shown.push_back(field);
    if (shown.empty())
    {
        detail += " (no field shown)";
        return nullptr;
    }
    XTextEditView* field = shown[static_cast<size_t>(Pick(static_cast<int>(shown.size())))];
    detail += std::string(", ") + field->GetPot()->GetFullPath().CStr();
    if (controls->ClickInto(*field) != WalkControls::Tried::worked)
    {
        detail += " (covered)";
        return nullptr;
    }
    return field;
}

std::string WalkUser::TypeBack(XTextEditView& field)
{
    const std::string shown = field.GetText().CStr();
    // A click that the field does not take returns "", the same as no change.
    if (controls->ClickInto(field) != WalkControls::Tried::worked)
        return "";
    WalkControls::TypeOver(field, shown);
    session.RunPosted();
    if (field.GetText().CStr() == shown)
        return "";
    return "its text \"" + shown + "\" typed back made it \"" + field.GetText().CStr() + "\"";
}

std::string WalkUser::TypeInto(XTextEditView& field)
{
    XParam& param = *field.GetPot();
    const std::string path = param.GetFullPath().CStr();
    const double old = param.GetValue();
    const std::string shown = field.GetText().CStr();
    // The field's own text, or the text that the field shows for another value of its; typed with
    // its unit or the number alone.
    bool own = Pick(2) == 0;
    // own chooses the field's current text; otherwise the display text of another value that
    // OtherValue draws for the parameter.
    std::string text = own ? shown : param.GetDisplayTextOf(OtherValue(random, &param, old)).CStr();
    // Length of the leading number that strtod reads: "12.5 ms" gives 4, "OFF" gives 0.
    const auto numberEnd = [](const std::string& of)
    {
        char* end = nullptr;
        std::strtod(of.c_str(), &end);
        return static_cast<size_t>(end - of.c_str());
    };
    // A text of no number (a gain's "OFF"): the highest value's is typed instead.
    if (numberEnd(text) == 0)
    {
        // own is cleared because the text is no longer the field's own, which sends a transient
        // field to the type-back check below.
        own = false;
        text = param.GetDisplayTextOf(param.GetMax()).CStr();
    }
    // Half the draws type only the number: "12.5 ms" becomes "12.5".
    const std::string typed = Pick(2) == 0 ? text.substr(0, numberEnd(text)) : text;
    WalkControls::TypeOver(field, typed);
    session.RunPosted();
    const std::string detail = ", \"" + typed + "\" typed: " + field.GetText().CStr();
    rules.Look(WalkRules::typedAsShown);
    const bool transient = (param.GetFlags() & XParamDesc::kFlagTransient) != 0;
    std::string why;
    // A refusal dialog fails the rule whatever the field then shows.
    if (session.Dialogs().WasAsked(XTextEditView::kEntryRefusedTitle))
        why = "it was refused";
    else if (!transient || own)
    {
        // The number is read in the unit the field shows: it shows that text now (its own text
        // typed back changed nothing it shows).
        if (field.GetText().CStr() != text)
            why = std::string("it shows \"") + field.GetText().CStr() + "\"";
    }
    else
    {
        // A field that shows another value in its unit (a delay as a distance) shows what that value
        // became, which typed back changes nothing.
        why = TypeBack(field);
    }
    // One failure line names the typed text, the field's text before, the text aimed at, the
    // reason and the value the parameter now holds.
    if (!why.empty())
        rules.Fail(WalkRules::typedAsShown, "\"" + typed + "\" typed into " + path + " (\"" + shown +
                                                "\"), which shows \"" + text + "\" for it: " + why +
                                                Text(" (%g)", param.GetValue()));
    // model.typed records only non-transient values that the typing changed.
    if (!transient && param.GetValue() != old)
        session.model.typed = {&param, param.GetValue()};
    return detail;
}

std::string WalkUser::TypeNumber()
{
    const std::vector<double> document = DocumentValues();
    const std::vector<double> before = session.TargetValues();
    std::string detail;
    if (XTextEditView* field = ClickIntoShownField(detail))
        detail += TypeInto(*field);
    EditedNow(before);
    MarkIfChanged(document);
    return detail;
}

std::string WalkUser::TabAndType()
{
    const std::vector<double> document = DocumentValues();
    const std::vector<double> before = session.TargetValues();
    std::string detail;
    XTextEditView* field = ClickIntoShownField(detail);
    if (field == nullptr)
        return detail;
    const juce::Component* window = field->getTopLevelComponent();
    // press starts at 0, 1 or 2 and counts down through 0, so one to three presses; the loop stops
    // early when no field has the focus.
    for (int press = Pick(3); press >= 0 && field != nullptr; --press)
    {
        const bool backwards = Pick(2) == 0;
        WalkControls::Tab(*field, backwards);
        field = WalkControls::Focused();
        detail += backwards ? ", Shift+Tab" : ", Tab";
        rules.Look(WalkRules::tabToShownField);
        // Fails when the focus lands in another top-level window, or on a field that is hidden or
        // disabled; the nested conditional names the first of these that holds.
        if (field != nullptr &&
            (field->getTopLevelComponent() != window || !field->isShowing() || !field->IsEnabled()))
            rules.Fail(WalkRules::tabToShownField,
                       std::string(backwards ? "Shift+Tab" : "Tab") + " brought the keyboard to " +
                           (field->GetPot() != nullptr ? field->GetPot()->GetFullPath().CStr() : "a field") +
                           (field->getTopLevelComponent() != window ? " in another window"
                            : !field->isShowing()                   ? ", which is not shown"
                                                                    : ", which is disabled"));
    }
    // A focused field not bound to a float value gets the empty text typed over it, with nothing
    // added to the detail.
    if (field == nullptr)
        detail += " (no field has the caret)";
    else if (!IsFloatParam(field->GetPot()))
        WalkControls::TypeOver(*field, "");
    else
        detail += std::string(" to ") + field->GetPot()->GetFullPath().CStr() + TypeInto(*field);
    session.RunPosted();
    EditedNow(before);
    MarkIfChanged(document);
    return detail;
}

// The configuration window --------------------------------------------------------------------------

std::string WalkUser::ChooseConfiguration()
{
    XPopupMenu* dropDown = controls->FindDropDown(*ConfigParam());
    if (dropDown == nullptr)
        return " (no drop-down)";
    const std::vector<double> document = DocumentValues();
    const std::vector<double> before = session.TargetValues();
    const double now = ConfigParam()->GetValue();
    // 0 closes the list with no choice (position -1), 1 picks the current configuration, 2 picks
    // another one.
    const int way = Pick(3);
    int position = -1;
    std::string detail = ": the list closed with no choice";
    if (way == 1)
    {
        position = static_cast<int>(now);
        detail = ": the same configuration chosen";
    }
    else if (way == 2)
    {
        // The offset runs from 1 to kCount - 1, so the wrap never lands back on the current
        // configuration.
        position = (static_cast<int>(now) + 1 + Pick(SpeakerConfigurations::kCount - 1)) %
                   SpeakerConfigurations::kCount;
        const bool yes = Pick(2) == 0;
        // The answer is set before the list is used, so the question the change raises is answered
        // as drawn.
        session.Dialogs().AnswerQuestionsWith(yes);
        detail = ": configuration " + std::to_string(position) + (yes ? ", Yes" : ", No");
    }
    if (!controls->UseList(*dropDown, position))
        return detail + " (covered)";
    // Set only once the list was used, and true only for a different configuration, whether the
    // answer was Yes or No.
    session.model.userChoseChange = way == 2;
    session.RunPosted();
    // The configuration's set-up and the channels' defaults are the user's edit.
    EditedNow(before);
    MarkIfChanged(document);
    return detail;
}

std::string WalkUser::ChooseEditMode()
{
    const double now = EditModeParam()->GetValue();
    const bool other = Pick(2) == 0;
    // other presses the opposite mode's button; otherwise the current mode's button, the one
    // already lit.
    const float pressed =
        static_cast<float>(other ? (now == kStandardEdit ? kFullEdit : kStandardEdit) : now);
    XButton* button = controls->FindButton(*EditModeParam(), pressed);
    if (button == nullptr)
        return " (no button)";
    const bool yes = Pick(2) == 0;
    session.Dialogs().AnswerQuestionsWith(yes);
    const std::string detail = std::string(pressed == kStandardEdit ? ": STANDARD EDIT" : ": FULL EDIT") +
                               (other ? "" : " pressed while lit") + (yes ? ", Yes" : ", No");
    // Snapshots are taken just before the click, after the button was found and the answer was
    // set.
    const std::vector<double> document = DocumentValues();
    const std::vector<double> before = session.TargetValues();
    if (controls->Click(*button) == WalkControls::Tried::covered)
        return detail + " (covered)";
    session.model.userChoseChange = other;
    session.RunPosted();
    EditedNow(before);
    // Standard edit's sources and its copies to the link partners are the user's edit.
    MarkIfChanged(document);
    return detail;
}

// Commands ------------------------------------------------------------------------------------------

std::string WalkUser::Paste()
{
    // An output channel copied onto another, as the overview's menus run the commands.
    const int32_t from = Pick(UnitShape::kOutputCount);
    // As in ChooseConfiguration, the offset from 1 to kOutputCount - 1 makes to differ from from.
    const int32_t to = (from + 1 + Pick(UnitShape::kOutputCount - 1)) % UnitShape::kOutputCount;
    XCommand* copy = FindCommandByName(("CopyChannel" + std::to_string(from)).c_str());
    XCommand* paste = FindCommandByName(("PasteChannel" + std::to_string(to)).c_str());
    const std::string detail =
        ": output " + std::to_string(from + 1) + " onto output " + std::to_string(to + 1);
    if (copy == nullptr || paste == nullptr)
        return detail + " (no commands)";
    // The copy runs before the enabled check; when the paste is not enabled, nothing is pasted and
    // nothing is recorded.
    copy->Execute(nullptr);
    if (!paste->IsEnabled(nullptr))
        return detail + " (not enabled)";
    // Every value but the destination's stays as it was.
    std::vector<std::pair<XParam*, double>> others;
    // keep snapshots every parameter of a group, transient ones included.
    const auto keep = [&others](XParamGroup& group)
    {
        for (int32_t at = 0; at < group.CountParams(); ++at)
            others.emplace_back(group.GetParamAt(at), group.GetParamAt(at)->GetValue());
    };
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        if (output != to)
            keep(*GetOutputChannel(output));
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        keep(*GetInputChannel(input));
    const std::vector<double> document = DocumentValues();
    const std::vector<double> before = session.TargetValues();
    paste->Execute(nullptr);
    session.RunPosted();
    rules.Look(WalkRules::userEditAlone);
    // Only the first change outside the destination is reported, then the loop stops.
    for (const auto& [param, value] : others)
        if (param->GetValue() != value)
        {
            rules.Fail(WalkRules::userEditAlone, std::string("the paste changed ") +
                                                     param->GetFullPath().CStr() + Text(" (was %g)", value) +
                                                     ", which is not its destination's");
            break;
        }
    // The destination's block is its source's, as the source holds it: no rule rewrote a value of it.
    XParamGroup& source = *GetOutputChannel(from);
    XParamGroup& destination = *GetOutputChannel(to);
    for (int32_t at = 0; at < source.CountParams(); ++at)
    {
        const XParam* value = source.GetParamAt(at);
        const XParam* pasted = destination.GetParam(value->GetId());
        // Only parameters in the channel block's regions are compared; a source parameter with no
        // counterpart of the same id in the destination is skipped.
        if ((value->GetFlags() & kChannelBlock) != 0 && pasted != nullptr &&
            pasted->GetValue() != value->GetValue())
        {
            rules.Fail(WalkRules::userEditAlone, std::string("the paste left ") +
                                                     pasted->GetFullPath().CStr() +
                                                     Text(" at %g", pasted->GetValue()) +
                                                     Text(", its source holds %g", value->GetValue()));
            break;
        }
    }
    EditedNow(before);
    MarkIfChanged(document);
    return detail;
}

std::string WalkUser::Open()
{
    const std::string& file = files[static_cast<size_t>(Pick(static_cast<int>(files.size())))];
    // The mark is cleared only when the open succeeds (0); the edits since sync are cleared and
    // synced is reset either way.
    if (session.App().GetParamDoc()->Open(file.c_str()) == 0)
        session.model.expectedMark = false;
    session.model.editsSinceSync.clear();
    session.model.synced = false;
    return ": " + juce::File(file).getFileName().toStdString();
}

std::string WalkUser::Store()
{
    return Store(Pick(2) == 0);
}

std::string WalkUser::Store(bool ok)
{
    // The answer is set before the command runs, so its dialogs are answered OK or Cancel as
    // drawn.
    session.Dialogs().AnswerOthersWith(ok);
    XCommand* store = FindCommandByName(QM7StoreCmd::kName);
    if (store == nullptr)
        return " (no command)";
    store->Execute(nullptr);
    session.RunPosted();
    // With the model in its bootloader, the store must have raised the no-connection dialog.
    if (session.model.bootloader)
    {
        rules.Look(WalkRules::bootloaderNoUnit);
        if (!session.Dialogs().WasAsked(ShellDialogs::kNoConnectionTitle))
            rules.Fail(WalkRules::bootloaderNoUnit, "the store ran for a unit's bootloader");
    }
    return ok ? ": OK" : ": Cancel";
}

std::string WalkUser::Save()
{
    // A save that succeeds leaves the document unchanged on disk, so the mark is no longer due.
    rules.Check(session.App().GetParamDoc()->SaveAs(session.Scenario().folder.Child("saved.qm7").c_str()) ==
                    0,
                "saved");
    session.model.expectedMark = false;
    return "";
}

std::string WalkUser::New()
{
    // New must succeed (0); the fresh document clears any mark that was due.
    rules.Check(session.App().GetParamDoc()->New(session.Scenario().folder.Child("new.qm7").c_str()) == 0,
                "New");
    session.model.expectedMark = false;
    return "";
}
