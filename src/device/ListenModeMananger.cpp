/*
 * Fits the listen-mode switch into the shared confirmation wait: Begin asks the unit for
 * global\ListenMode's value and keeps the request's ticket, and the answer checks that follow all
 * ask the link about that ticket.
 */
#include "device/ListenModeMananger.h"

#include "core/Log.h"
#include "device/DeviceCommWatcher.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IDeviceJobLink.h"

ListenModeMananger::ListenModeMananger(IDeviceJobLink* link)
    : ParamConfirmationJob(link, kWatchKey, kMaxWaitSteps, kTimeoutText)
{
}

IDeviceJob::WindowStyle ListenModeMananger::GetWindowStyle() const
{
    return {kTitle, false, false, kCancelTimeoutMs};
}

void ListenModeMananger::Begin(IDeviceJobLink& link)
{
    request = link.SendParamIdCommand(GetAppParamGroups().GetParam(GlobalParamTables::kListenModeId),
                                      link.GetLinkOpenCount());
}

bool ListenModeMananger::IsAnswered(IDeviceJobLink& link)
{
    return link.IsAnswered(request);
}

bool ListenModeMananger::MayHaveAnswered(IDeviceJobLink& link)
{
    // Only an unknown end counts as perhaps answered, where a value came that cannot be told from
    // an earlier request's late answer; any other end means no answer.
    if (link.EndAnswerWait(request) != ValueRequestAnswers::WaitEnd::unknown)
        return false;
    LogFormatted(nullptr, "ListenModeMananger: the unit's answer to the switch cannot be told from the one "
                          "due to an earlier switch given up on; the switch is not told as failed");
    return true;
}

bool ListenModeMananger::MayEndWait(IDeviceJobLink& link)
{
    return link.MayEndAnswerWait(request);
}
