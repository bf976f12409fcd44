#pragma once

#include "WalkControls.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

class ChannelDelayWindow;
class SubWindow;
class WalkRules;
class WalkSession;
class XParam;
class XTextEditView;

/** The session walk's user at the editor: the edits, the delay box, the configuration and the edit mode
    made through the windows' own controls (WalkControls), numbers typed into the windows' fields in
    the units they show and Tab between the fields, a paste through the overview's commands, a
    preset opened, a store through its command and its dialogs, a save and New. The user's action
    that changed a value the document keeps is what makes the changed mark due (Model::expectedMark),
    and the user's edits are what the unit must hear before a goodbye. Each method returns its words for
    the walk's trace. Message thread. */
class WalkUser final
{
public:
    /** Makes every editor window as the application makes them at start-up, and shows those whose
        controls the user works. */
    WalkUser(WalkSession& session, WalkRules& rules, std::mt19937& random);
    ~WalkUser();
    WalkUser(const WalkUser&) = delete;
    WalkUser& operator=(const WalkUser&) = delete;

    /** What the user edits in a step of the kind: an output's amplifier or threshold, a delay of the
        ticked group (outputs 5 and 6), or any value a window shows a control of. */
    enum class Target
    {
        any,
        amplifier,
        threshold,
        delayInGroup
    };
    /** A wheel step (a click on a button) on the control of a value of the target's kind. */
    std::string Edit(Target target);
    /** Sometimes (one in three) an edit just before what follows, which no sender's tick has seen. */
    std::string EditBeforeTick();
    std::string ClickDelayBox();
    /** In a window with fields of numbers, the units its fields show chosen at their controls, then a
        shown field clicked into and a number typed over its text: its own text, or the text of
        another value of its, with or without the unit. */
    std::string TypeNumber();
    /** As TypeNumber, but Tab or Shift+Tab pressed once to three times from the field clicked into,
        and the number typed into the field the keyboard came to. */
    std::string TabAndType();
    /** The configuration drop-down: its list closed with no choice, the configuration set chosen again,
        or another one, its question answered Yes or No. */
    std::string ChooseConfiguration();
    /** The lit edit-mode button pressed again, or the other one, its question answered Yes or No. */
    std::string ChooseEditMode();
    std::string Paste();
    /** A preset file opened (its send-all, after the load's pause, is the walk's to run). */
    std::string Open();
    /** The store command, its dialog answered OK or Cancel (drawn, or as ok says). */
    std::string Store();
    std::string Store(bool ok);
    std::string Save();
    std::string New();

private:
    /** A window whose fields the user types numbers into, and the values that choose the units its
        fields show. */
    struct TypedWindow
    {
        const char* name;
        SubWindow* window;
        std::vector<XParam*> units;
    };

    XParam* EditTarget(Target target);
    std::string EditThroughControl(XParam& param);
    std::vector<double> DocumentValues() const;
    /** Since document was taken, the user's action changed a value the document keeps: the mark is
        due. */
    void MarkIfChanged(const std::vector<double>& document);
    /** The values the walk follows that the user's action changed since before: the unit must hear them
        before a goodbye. */
    void EditedNow(const std::vector<double>& before);
    int Pick(int count);
    /** A window of typedWindows, its units chosen, and a field of a number shown there clicked into;
        the field, null when none took the click. */
    XTextEditView* ClickIntoShownField(std::string& detail);
    /** A number typed over the text of the field with the caret, and what the field shows then
        checked against the text typed. */
    std::string TypeInto(XTextEditView& field);
    /** The field clicked into and its text typed over its own: what that changed in the text ("":
        nothing). */
    std::string TypeBack(XTextEditView& field);

    WalkSession& session;
    WalkRules& rules;
    std::mt19937& random;
    std::unique_ptr<WalkControls> controls;
    ChannelDelayWindow* delayWindow = nullptr;
    std::vector<TypedWindow> typedWindows;
    std::vector<XParam*> editable; // the values the walk follows that a window shows a control of
    std::vector<XParam*> documentParams;
    std::vector<std::string> files;
};
