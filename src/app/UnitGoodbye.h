#pragma once

#include "core/XHandler.h"
#include "core/XMessageCodes.h"
#include "core/XStepTimer.h"
#include "device/UnitAnswerWait.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class DeviceCommWatcher;
class SendAllParamsJob;
class TWRPCUSBConnection;
class UsbLinkManager;
class XLooper;
class XMessage;

/** The editor's goodbye to the unit when it quits, in this order: a send-all under way ends for the
    quit (SendAllParamsJob::EndForQuit: the values the link has not begun to write are dropped, the
    bulk load is closed, the log says how many values were not sent); the user's changes kept or made
    since the sender's last tick go out (ChangeSender::SendKeptChangesNow); command 3, to the unit
    session's unit alone (DeviceCommWatcher::SendGoodbye); a second's wait; then the link is closed and its
   threads ended, and what was to follow the goodbye runs. So the unit hears the user's last edit, then the
   goodbye, and is left in no bulk load, within the quit's bound: the send-all is waited for at most
   kSendAllEndWaitMs, and the close drains the link's queue while the unit takes frames
   (UsbLinkManager::kCloseDrainMostMs at most). What the unit did not take by then (the end of its load, the
   last changes, the goodbye: a unit slow to take frames, with many ahead of them) is logged, and told
   (Parts::tellUnsaid) before what follows runs.

    Message thread only (checked in the test builds): its waits are steps on the looper it is given,
    so the windows go on meanwhile, and the close runs on a thread of its own whose end reaches the
    goodbye as a message (kMsgLinkClosed) on that looper. Only SayAtShutdown, once the message loop
    has ended, waits in the calling thread. The close thread is joined before the goodbye goes. */
class UnitGoodbye final : public XHandler
{
public:
    /** The wait after command 3, before the link closes. */
    static constexpr uint32_t kGoodbyeWaitMs = 1000;
    /** How often the goodbye looks whether a send-all it ended has stopped, and how long it waits for
        that at most, of the clock and of real time (a send-all stops within one of its 50 ms waits). */
    static constexpr uint32_t kSendAllEndPollMs = 10;
    static constexpr uint32_t kSendAllEndWaitMs = 500;
    /** The close of the link has ended (posted from its thread to the goodbye). */
    static constexpr uint32_t kMsgLinkClosed = FourCharCode("lnkC");

    /** What the unit did not take of what the goodbye said (each true when it was left). */
    struct Unsaid
    {
        /** The end of the bulk load of a send-all the quit ended. */
        bool loadEnd = false;
        /** The user's changes sent with the goodbye. */
        bool changes = false;
        bool goodbye = false;

        bool Any() const { return loadEnd || changes || goodbye; }
    };

    /** What the goodbye ends and speaks through, each null when there is none. The link is closed
        only when it was opened. */
    struct Parts
    {
        DeviceCommWatcher* watcher = nullptr;
        TWRPCUSBConnection* connection = nullptr;
        SendAllParamsJob* sendAll = nullptr;
        bool linkOpened = false;
        /** Told, on the looper's thread once the link has closed and before what follows the goodbye
            runs, what the unit did not take; not at shutdown (the log says it then). May be empty. */
        std::function<void(const Unsaid&)> tellUnsaid = nullptr;
    };

    /** Joins looper, on whose thread it is used; link is the USB link it closes. */
    UnitGoodbye(XLooper& looper, UsbLinkManager& link);
    ~UnitGoodbye() override;

    void MessageReceived(XMessage& message) override;

    /** The goodbye is asked for: then runs once it has been said (at once when it has been). An ask
        while one is under way is dropped (the first one's then runs). Say starts it. */
    void Ask(std::function<void()> then);
    /** The goodbye asked for goes on with the parts of the editor there now. */
    void Say(const Parts& parts);
    /** As Ask and Say, waiting in the calling thread, once the message loop has ended: a goodbye under
        way goes on from where it stands (a close under way ends here). Nothing once said. */
    void SayAtShutdown(const Parts& parts);

    /** Asked for, and not yet said. */
    bool IsAsked() const { return stage != Stage::notAsked && stage != Stage::said; }
    bool IsSaid() const { return stage == Stage::said; }

private:
    /** Where the goodbye stands, in order. */
    enum class Stage
    {
        notAsked,
        /** Asked, Say not yet called (the start-up's scan runs). */
        asked,
        /** Waiting for the send-all to end. */
        endingSendAll,
        /** Command 3 sent: its wait. */
        spoken,
        /** The link's close runs on its thread. */
        closing,
        said
    };

    /** Looks whether the send-all has ended (or the wait for it ran out), then speaks. */
    void AwaitSendAllEnd();
    /** A wait for the send-all's end: kSendAllEndWaitMs of the clock and of real time, as the
        send-all's thread may be kept off the processors however fast the clock runs. */
    static std::unique_ptr<UnitAnswerWait> SendAllEndWait();
    /** The user's kept changes and command 3 when the session's unit is there, then the wait and the
        close. */
    void Speak();
    /** Whether the goodbye went (DeviceCommWatcher::SendGoodbye: the session's unit is there to hear
        it), after the kept changes. */
    bool SpeakNow();
    void Close();
    /** The close's end: the goodbye is said and what was to follow runs. */
    void Finish();
    /** Nothing when the link was never opened. */
    static void CloseLink(UsbLinkManager& link, const Parts& parts);
    /** Once the link has closed (every frame taken or lost): what of the goodbye's frames the unit
        did not take, logged. */
    void FindUnsaid();

    /** The link's count of frames queued (its frames' numbers) at the goodbye's steps. */
    struct Spoken
    {
        bool toUnit = false;         // the changes and command 3 went to a unit
        bool endedSendAll = false;   // a send-all ran when the goodbye began
        uint32_t beforeChanges = 0;  // the frames before the user's changes (the load's end among them)
        uint32_t throughChanges = 0; // ... through the user's changes
        uint32_t throughGoodbye = 0; // ... through command 3
    };

    UsbLinkManager& link;
    XStepTimer steps;
    Stage stage = Stage::notAsked;
    Parts parts;
    std::unique_ptr<UnitAnswerWait> sendAllEnd; // while the goodbye waits for the send-all's end
    Spoken spoken;
    Unsaid unsaid;
    std::function<void()> then;
    std::thread closeThread;
};
