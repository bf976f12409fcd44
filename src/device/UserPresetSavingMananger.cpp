/*
 * Saves the unit's user presets one slot at a time, driven by replies that arrive on another
 * thread while Run waits. Run registers the object as the link's preset handler and asks for slot
 * 1. PresetInfoReceived either skips an empty slot or recalls a filled one. PresetDataReceived
 * writes the recalled values through the document and asks for the next slot, and ProgressStep
 * turns each finished slot into progress. After the last slot the unit is recalled to preset 0 and
 * all values are read again, which sets progress to kProgressDone and ends Run's loop.
 * callbackLock is recursive because the reply handlers call ProgressStep and SetFailure while they
 * already hold it.
 */
#include "device/UserPresetSavingMananger.h"

#include "core/XDocument.h"
#include "device/EmptyPresetName.h"
#include "device/IAppChannelControl.h"
#include "device/IDeviceJobLink.h"
#include "device/UnitShape.h"
#include "platform/PlatformClock.h"

namespace
{
using Hold = std::lock_guard<std::recursive_mutex>;
} // namespace

UserPresetSavingMananger::UserPresetSavingMananger(const char* folder, XDocument* document,
                                                   IDeviceJobLink* link)
    : folder(folder != nullptr ? folder : ""), document(document), link(link)
{
}

UserPresetSavingMananger::~UserPresetSavingMananger()
{
    // Clears the handler slot only if it still points here, so a handler registered by someone
    // else is left in place.
    if (link != nullptr && link->GetPresetHandler() == this)
        link->SetPresetHandler(nullptr);
}

IDeviceJob::WindowStyle UserPresetSavingMananger::GetWindowStyle() const
{
    return {kTitle, true, false, kCancelTimeoutMs};
}

XString UserPresetSavingMananger::FileNameFor(int number)
{
    XString name;
    name.Format(kFileNameFormat, number);
    return name;
}

void UserPresetSavingMananger::Run(IJobProgress& progressView)
{
    if (link == nullptr || !link->IsUnitConnected())
        return;
    {
        Hold hold(callbackLock);
        sink = &progressView;
        failureText = XString();
    }
    progress.store(0);
    currentNumber.store(1);
    NoteActivity();
    // running is set before the handler is registered, so a reply that comes at once already
    // passes IsActive.
    running.store(true);
    // Registered before the first request, so the reply to slot 1 cannot arrive unhandled.
    link->SetPresetHandler(this);
    link->RequestPresetInfo(1);

    while (link->IsUnitConnected() && progress.load() < kProgressDone && !progressView.ShouldExit())
    {
        // silence is restarted by each accepted reply, so this fires only after kStallTimeoutMs
        // with none.
        if (silence.HasPassed())
        {
            SetFailure(kStalledText);
            break;
        }
        PlatformClock::Sleep(kWaitStepMs);
    }
    if (progress.load() < kProgressDone && !link->IsUnitConnected())
        SetFailure(kLinkLostText);

    // Deregistered before running is cleared, so no new reply can enter after IsActive turns
    // false.
    link->SetPresetHandler(nullptr);
    running.store(false);
    Hold hold(callbackLock); // waits for a reply still being handled
    sink = nullptr;
}

XString UserPresetSavingMananger::GetFailureText() const
{
    Hold hold(callbackLock);
    return failureText;
}

bool UserPresetSavingMananger::IsActive()
{
    return running.load() && link != nullptr && link->IsUnitConnected();
}

void UserPresetSavingMananger::NoteActivity()
{
    silence.Restart();
}

void UserPresetSavingMananger::SetFailure(const XString& text)
{
    Hold hold(callbackLock);
    if (failureText.IsEmpty())
        failureText = text;
}

void UserPresetSavingMananger::RequestNextAfter(int number)
{
    // Slot 0 and the last slot end the chain here; after the last slot, ProgressStep has already
    // asked for preset 0 instead.
    if (number <= 0 || number >= UnitShape::kUserPresetCount)
        return;
    currentNumber.store(number + 1);
    link->RequestPresetInfo(number + 1);
}

void UserPresetSavingMananger::PresetInfoReceived(int number, int configuration, XString& name)
{
    Hold hold(callbackLock);
    if (!IsActive())
        return;
    // Only the slot asked for moves the job on; a stray answer would skip or repeat slots.
    if (number != currentNumber.load() || number < 1 || number > UnitShape::kUserPresetCount)
        return;
    NoteActivity();
    presetName = name;
    // An empty slot is neither recalled nor written; it counts as done and the next slot is asked
    // at once.
    if (IsEmptyPresetName(name.TrimRight()))
    {
        ProgressStep(number);
        RequestNextAfter(number);
        return;
    }
    if (sink != nullptr)
        sink->SetStatusMessage(name);
    link->RecallPresetForSaving(static_cast<unsigned>(number));
    // The lock is still held here, so Run's final lock also waits out this pause.
    PlatformClock::Sleep(kSettleMs);
    NoteActivity();
}

void UserPresetSavingMananger::PresetFlagsReceived(int /*number*/, int /*flags*/) {}

void UserPresetSavingMananger::PresetDataReceived()
{
    Hold hold(callbackLock);
    if (!IsActive())
        return;
    NoteActivity();
    const int number = currentNumber.load();
    // Zero is the recall of preset 0 that ProgressStep issues after the last slot, so this reply
    // finishes the job.
    if (number == 0)
    {
        ProgressStep(0);
        return;
    }
    // The compare copies hold the preset's values: they become the live ones, which the document
    // writes. The document keeps its own path, so the user's open file is left alone.
    GetAppChannelControl().SyncCompareGroups(true);
    if (document != nullptr)
    {
        // For example, folder "out" and number 3 give "out\User Preset _3.qm7".
        const XString path = folder + "\\" + FileNameFor(number);
        // A write that fails records only the first failure text, and the job still goes on to the
        // next slot.
        if (document->WriteTo(path.CStr()) != 0)
            SetFailure(XString(kWriteFailedText) + path);
    }
    ProgressStep(number);
    RequestNextAfter(number);
}

void UserPresetSavingMananger::ProgressStep(int n)
{
    Hold hold(callbackLock);
    if (!IsActive())
        return;
    if (n >= 1 && n < UnitShape::kUserPresetCount)
    {
        // If kUserPresetCount were 20, slot 7 would give 7 * 100 / 20 = 35.
        progress.store(n * 100 / UnitShape::kUserPresetCount);
        if (sink != nullptr)
            sink->SetProgress(progress.load() / 100.0);
    }
    else if (n == UnitShape::kUserPresetCount)
    {
        // currentNumber is cleared before the recall, so its data reply takes the finishing branch
        // of PresetDataReceived.
        currentNumber.store(0);
        link->RecallPresetForSaving(0);
    }
    else if (n == 0)
    {
        link->RequestAllParams();
        PlatformClock::Sleep(kSettleMs);
        // Nobody gives the job a final path; an empty one would only make the save fail.
        if (document != nullptr && !finalDocumentPath.IsEmpty())
            document->SaveAs(finalDocumentPath.CStr());
        progress.store(kProgressDone);
        if (sink != nullptr)
            sink->SetProgress(1.0);
    }
}
