#pragma once

#include "app/SpeakerConfigurations.h"
#include "core/XHandler.h"
#include "core/XMessageCodes.h"
#include "core/XStepTimer.h"
#include "device/IAppConfirmations.h"

#include <cstdint>

class IConfigurationReactionsHost;
class IUnitSession;
class XLooper;
class XParam;

/** The application's reactions to the speaker configuration and the edit mode: a new configuration
    sets the outputs up as it says (and the channels back to their defaults when the user chose it),
    names the outputs, sets the edit mode and tells the unit, which is read again a while later; a
    configuration that comes from the unit brings the output labels, links and colours of the unit's
    configuration; the user's change to standard edit copies the link partners. It asks the user,
    through its host, about the user's own changes: it is the application's confirmations
    (IAppConfirmations).

    Owned by the application (QM7App), which hands it the preset's configuration changes and
    registers it as the confirmations for as long as it lives. It is a handler of the looper it is
    given and receives the messages it posts itself there. What it needs of the application comes
    through the unit session (IUnitSession) and its host (IConfigurationReactionsHost); it must
    outlive neither them nor the looper. Message thread only (checked in the test builds), but for
    OnCurrentPresetChanged, which does nothing. */
class ConfigurationReactions final : public XHandler, public IAppConfirmations
{
public:
    /** Posted to itself after a configuration change the unit is to be read back for:
        RereadConfiguration, outside the parameter's notification. */
    static constexpr uint32_t kMsgRereadConfiguration = FourCharCode("cfRd");
    /** Posted to itself after each copy to a linked output: the configuration window copies the
        LEDs (IConfigurationReactionsHost::CopyLinkedConfigLeds). */
    static constexpr uint32_t kMsgLinkedConfigLeds = FourCharCode("LEDk");
    /** After a configuration change, the unit is read again this long after it was told. */
    static constexpr uint32_t kRereadDelayMs = 1500;

    /** Joins looper, which runs its messages and its re-read's step: the host's looper. */
    ConfigurationReactions(IUnitSession& session, IConfigurationReactionsHost& host, XLooper& looper);

    /** Its own messages (see the constants above). */
    void MessageReceived(XMessage& message) override;

    /** The speaker configuration changed to config, by the user's own choice (usersChoice: the
        configuration window's drop-down) or else: nothing while the document loads or saves or live
        and compare values are swapped (a peek at the stored preset changes no global setting); the
        unit's configuration brings its labels, links and colours (ApplyUnitsConfiguration);
        otherwise the default set-up, the edit mode, and the unit told and read again. */
    void OnConfigurationChanged(double config, bool usersChoice);
    /** The unit is asked for every value kRereadDelayMs later (a step of the message loop; a later
        change's re-read replaces one that waits); from kMsgRereadConfiguration. */
    void RereadConfiguration();
    /** The default set-up of the outputs for config (0..6; others change nothing), after every
        channel back to its defaults when resetChannels (the user's own choice). */
    void ApplyConfiguration(double config, bool resetChannels);
    /** The six output labels: the configuration's for a user preset, the factory preset's own for
        presets above 20. Derived, not edited: the document keeps its changed mark as it was. */
    void ApplyOutputLabels();
    /** What the editor alone derives from the configuration the unit holds, after its values came
        (a take, a recall's re-read, the unit's own change): the output labels (ApplyOutputLabels),
        and each output's link partner (linkedChannel, never on the wire) and colour as the
        configuration pairs them, so that a linked edit reaches the outputs the unit pairs. Derived,
        not edited: nothing is sent and the document keeps its changed mark. */
    void ApplyUnitsConfiguration();
    /** Each output's link partner (linkedChannel) and colour as the configuration the editor holds
        pairs them: after a take whether or not the configuration changed, and after a load, whose
        file may bring links of its own. Derived, not edited, as ApplyUnitsConfiguration. */
    void ApplyConfigurationsLinks();
    /** After the user chose standard edit on the configuration window: input B copies input A,
        every output gets the configuration's source, and each output is copied to its later link
        partner, with 'LEDk' posted after each copy. The copies and the sources are the user's edit
        (they mark the document and reach the unit), written whole (UserEdit::Whole): nothing but the
        second channels and the sources changes. */
    void ApplyStandardEditLinks() override;

    /** The user's answer (IConfigurationReactionsHost::AskConfigurationChange). */
    bool ConfirmConfigurationChange() override;
    /** True at once in the free configuration, which has no links; else the user's answer
        (IConfigurationReactionsHost::AskEditModeChange). */
    bool ConfirmEditModeChange() override;
    /** Nothing: the output labels follow the preset through the configuration's change. */
    void OnCurrentPresetChanged(int32_t presetNumber) override {}

private:
    /** The default set-up's value writes for every output of config. */
    void ApplyOutputSetups(int32_t config);
    /** Output number's (1..6) link partner (linkedChannel) and colour (preset\ColorChan<n>) as
        setup gives them. */
    void SetOutputPairing(int32_t number, const SpeakerConfigurations::Output& setup);
    /** Every parameter of input A copied to input B as a user change. */
    void CopyInputAToB();
    /** Output from copied to output to as a user change: every parameter of id 2..51 but
        linkedChannel and outputMute. */
    void CopyLinkedOutput(int32_t from, int32_t to);
    /** The parameter of that id of output index output; null when either is missing. */
    XParam* OutputParam(int32_t output, int32_t id);

    IUnitSession& session;
    IConfigurationReactionsHost& host;
    XStepTimer reread;
};
