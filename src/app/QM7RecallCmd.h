#pragma once

#include "app/ShellTexts.h"
#include "core/XCommand.h"
#include "core/XMessageCodes.h"
#include "core/XStepTimer.h"
#include "core/XString.h"
#include "device/IReceivePresetHandler.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class DeviceCommWatcher;
class IPresetCommandsHost;
class IUnitSession;

/** "Recall Preset...": recalls a preset (1..80) of the unit into the unit and the editor. Unsaved
    changes are offered to be stored first; the recall then waits for the unit's data to come back
    (RecallAfterStore). A Cancel (or No) in any of its questions, the store's among them, ends the
    recall: nothing is stored or recalled. The recall dialog's choice is checked with the unit's
    information about that preset, which the command asks for as the watcher's preset handler: an
    empty preset is not recalled, one of another speaker configuration only after a question. The
    recall itself runs in Prepare, on the message 'cPrf' (kMsgRecallPrepare) that the answer posts
    to the application, which hands it on. It reaches the unit through the session and the
    application through its host, both handed in at construction.

    Nothing here holds up the GUI thread: the wait for the unit's answer (at most
    kPresetInfoTimeoutMs, with the status line saying so) and the recall's pauses are steps of the
    message loop. PresetInfoReceived runs on the connection's reader thread, marks the answer in
    (under infoLock) and gives up the handler slot; whenever the command stops waiting it leaves the
    slot, so no later answer runs a recall the user did not ask for. A recall asked for while the
    last one's pauses run follows them, so the unit never gets two recalls interleaved. */
class QM7RecallCmd final : public XCommand, public IReceivePresetHandler, public RecallCommandTexts
{
public:
    static constexpr const char* kName = "recallPresetCmd";
    static constexpr const char* kEmptyPresetTitle = "Empty Preset...";
    static constexpr const char* kEmptyPresetText = "Empty Preset can not be loaded.";
    static constexpr const char* kNoAnswerText = "The unit did not answer the request for the preset.";
    /** The unit answers within milliseconds; this long without an answer gives up. */
    static constexpr uint32_t kPresetInfoTimeoutMs = 5000;
    /** The pause after the recall request and after the request for every value. */
    static constexpr uint32_t kSettleMs = 100;
    /** The unit's answer about the preset the user chose ("presetNum", "presetConfig",
        "presetName"), posted to the application, which hands it to Prepare. */
    static constexpr uint32_t kMsgRecallPrepare = FourCharCode("cPrf");

    /** Both must outlive the command. */
    QM7RecallCmd(IUnitSession& session, IPresetCommandsHost& host);
    /** Leaves the watcher's handler slot when it still holds the command. */
    ~QM7RecallCmd() override;

    /** The connection check, the question about unsaved changes, the recall dialog and the request
        for the chosen preset's information. */
    void Execute(XMessage* request) override;
    XString GetTitle() override { return kTitle; }
    bool IsEnabled(XMessage* request) override { return true; }
    /** The recall for a 'cPrf' message ("presetNum", "presetConfig", "presetName"); other
        arguments are ignored. */
    void Prepare(void* argument) override;
    /** After a store that the recall asked for: the recall-after-store mark is cleared and the
        recall dialog runs again. */
    void RecallAfterStore(XMessage* message);

    // IReceivePresetHandler (reader thread) ---------------------------------------------------------

    /** The answer about the requested preset ends the wait, leaves the handler slot and
        posts 'cPrf' to the application; an answer about another preset goes on to the application
        as 'pInf', as it would without the command. */
    void PresetInfoReceived(int number, int configuration, XString& name) override;
    /** Goes on to the application as 'prfg'. */
    void PresetFlagsReceived(int number, int flags) override;
    void PresetDataReceived() override {}

private:
    void RunExecute();
    /** The recall dialog, then the request for the chosen preset's information and the bounded wait
        for it (a step); a time-out leaves the handler slot and says so. */
    void AskAndRequestPresetInfo();
    /** The wait for the answer has ended without it. */
    void OnPresetInfoTimeout();
    /** The recall of the preset the answer named (configuration, name), after its checks. */
    void RunPrepare(int32_t configuration, const XString& name);
    /** Installs the command as watcher's preset handler, for the preset number. */
    void BecomeHandler(DeviceCommWatcher* watcher, int32_t number);
    /** Leaves the handler slot of the watcher it was installed in, when the slot still holds it. */
    void LeaveHandlerSlot();
    /** The status line says that the unit's answer is awaited; RestoreStatus shows again what it
        said before, unless something else has been shown meanwhile. */
    void ShowWaitingStatus();
    void RestoreStatus();

    IUnitSession& session;
    IPresetCommandsHost& host;
    std::mutex infoLock; // guards requestedNumber, awaitingInfo
    int32_t requestedNumber = 0;
    bool awaitingInfo = false;
    std::atomic<DeviceCommWatcher*> handlerWatcher{nullptr}; // not owned
    /** The time-out of the wait for the preset's information. */
    XStepTimer answerWait;
    /** The recall's pauses; a new recall waits for them. */
    XStepTimer recallSteps;
    XString statusBefore;
    XString statusShown;
};
