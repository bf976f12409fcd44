/*
 * Builds one input channel group from the input parameter table and joins it to the program-wide
 * inputs list, so its index there is its order of construction. Each graphic EQ band-bypass view
 * gets its band number and watches the shared bypass-mask parameter; the destructor only empties
 * its place in the list.
 */
#include "device/ChannelInput.h"

#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamCallbacks.h"
#include "device/ChannelParamTables.h"
#include "device/UnitShape.h"

namespace
{
/** The key under which band views watch the mask. */
constexpr int32_t kBandWatchKey = 0;
} // namespace

ChannelInput::ChannelInput(const XString& name) : XABGroup(name.CStr())
{
    AddParams(InputChannelParamTable, name.CStr());
    XParam* mask = GetParam(ChannelParamTables::kGeqBandBypassId);
    for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
    {
        XParam* view = GetParam(ChannelParamTables::kGeqBypassFirstId + band);
        if (view == nullptr || view->GetDesc() == nullptr)
            continue;
        XParamDesc desc = *view->GetDesc();
        XParamDescExt ext = *desc.ext;
        // The band index becomes the user value the view's veto and value-map callbacks receive,
        // so one shared callback serves every band.
        ext.vetoUser = band;
        ext.valueMapUser = band;
        desc.ext = &ext;
        view->SetDesc(&desc);
        if (mask != nullptr)
            mask->AddWatcher(view, kBandWatchKey, true);
    }
    // Appended only after its parameters exist, so a reader that finds it through the list finds
    // them set up.
    ChannelLists::Inputs().Append(this);
}

ChannelInput::~ChannelInput()
{
    ChannelLists::Inputs().Remove(this);
}
