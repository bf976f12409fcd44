#pragma once

#include "WalkControls.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

class ChannelDelayWindow;
class WalkRules;
class WalkSession;
class XParam;

/** The session walk's user at the editor: the edits, the delay box, the configuration and the edit mode
    made through the windows' own controls (WalkControls), a paste through the overview's commands, a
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
    /** The configuration drop-down: its list closed with no choice, the configuration set chosen again,
        or another one, its question answered Yes or No. */
    std::string ChooseConfiguration();
    /** The lit edit-mode button pressed again, or the other one, its question answered Yes or No. */
    std::string ChooseEditMode();
    std::string Paste();
    /** A preset file opened (its send-all, after the load's pause, is the walk's to run). */
    std::string Open();
    std::string Store();
    std::string Save();
    std::string New();

private:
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

    WalkSession& session;
    WalkRules& rules;
    std::mt19937& random;
    std::unique_ptr<WalkControls> controls;
    ChannelDelayWindow* delayWindow = nullptr;
    std::vector<XParam*> editable; // the values the walk follows that a window shows a control of
    std::vector<XParam*> documentParams;
    std::vector<std::string> files;
};
