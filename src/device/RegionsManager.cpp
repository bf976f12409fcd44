/*
 * Builds the unit's function regions by sorting channel parameters into one group per region by
 * the region bits of their flags, and pairs each region with its lock and visibility switch from a
 * shared switch group. BuildRegions scans every input and then every output channel through
 * ScanChannel; Clear throws the regions away so another build can run; ApplyPresetLockMode pushes
 * the current preset's lock mode onto every region parameter. Each call holds regionsLock only
 * briefly, and never while parameters tell their watchers of changes.
 */
#include "device/RegionsManager.h"

#include "core/ParamRegistry.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "core/XResult.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/ParamPaths.h"

namespace
{
/** Unit code of the switches: integers 0..1 in two steps. */
constexpr int32_t kSwitch = XParamDesc::kTypeInteger;

/** One region: its name, the flag bit of its parameters, whether inputs (else outputs) hold them. */
struct RegionRow
{
    const char* name;
    int32_t flagBit;
    bool inputs;
};

// Row k is region k of the switch table: its lock switch has id 2k and its visible switch 2k + 1,
// so rows and switches must stay in the same order.
constexpr RegionRow kRegionRows[RegionsManager::kRegionCount] = {
    {"Input Parametric Equalizer / High-Pass Filter", ChannelParamTables::kRegionInputPeq, true},
    {"Input Graphic Equalizer", ChannelParamTables::kRegionInputGeq, true},
    {"Input Delay", ChannelParamTables::kRegionInputDelay, true},
    {"Routing", ChannelParamTables::kRegionRouting, false},
    {"Crossover", ChannelParamTables::kRegionCrossover, false},
    {"Output EQ", ChannelParamTables::kRegionOutputEq, false},
    {"Output Delay", ChannelParamTables::kRegionOutputDelay, false},
    {"Limiters and Levels", ChannelParamTables::kRegionLimiters, false},
};

/** Adds every parameter of channel to the region groups whose bit (among the input or the output
    regions) it carries, under its id in the channel plus offset, not owned. */
void ScanChannel(const XParamGroup& channel, bool inputs, int32_t offset, XParamGroup* const* regionGroups)
{
    for (int32_t index = 0; index < channel.CountParams(); ++index)
    {
        int32_t id = XParamGroup::kNoId;
        XParam* param = channel.GetParamAndIdAt(index, &id);
        if (param == nullptr)
            continue;
        const int32_t flags = param->GetFlags();
        // A parameter whose flags carry several region bits of its side joins each of those
        // regions; one with none joins no region.
        for (int k = 0; k < RegionsManager::kRegionCount; ++k)
            if (kRegionRows[k].inputs == inputs && (flags & kRegionRows[k].flagBit) != 0)
                regionGroups[k]->AddParam(param, id + offset, false);
    }
}
} // namespace

// Ids 0..15 pair up for the eight regions; id 16, OutputLimiterLock, is beyond what any region row
// picks. The empty-named row ends the table.
const XParamDesc RegionSwitchParamTable[] = {
    {0, "PEQLock", kSwitch, 0, 1, 0, 2u, 0, nullptr},
    {1, "PEQVisible", kSwitch, 0, 1, 1, 2u, 0, nullptr},
    {2, "GEQLock", kSwitch, 0, 1, 0, 2u, 0, nullptr},
    {3, "GEQVisible", kSwitch, 0, 1, 1, 2u, 0, nullptr},
    {4, "InDelayLock", kSwitch, 0, 1, 0, 2u, 0, nullptr},
    {5, "InDelayVisible", kSwitch, 0, 1, 1, 2u, 0, nullptr},
    {6, "RoutingLock", kSwitch, 0, 1, 0, 2u, 0, nullptr},
    {7, "RoutingVisible", kSwitch, 0, 1, 1, 2u, 0, nullptr},
    {8, "CrossoverLock", kSwitch, 0, 1, 0, 2u, 0, nullptr},
    {9, "CrossoverVisible", kSwitch, 0, 1, 1, 2u, 0, nullptr},
    {10, "ChannelEQLock", kSwitch, 0, 1, 0, 2u, 0, nullptr},
    {11, "ChannelEQVisible", kSwitch, 0, 1, 1, 2u, 0, nullptr},
    {12, "ChannelDelayLock", kSwitch, 0, 1, 0, 2u, 0, nullptr},
    {13, "ChannelDelayVisible", kSwitch, 0, 1, 1, 2u, 0, nullptr},
    {14, "OutputLevelLock", kSwitch, 0, 1, 0, 2u, 0, nullptr},
    {15, "OutputLevelVisible", kSwitch, 0, 1, 1, 2u, 0, nullptr},
    {16, "OutputLimiterLock", kSwitch, 0, 1, 0, 2u, 0, nullptr},
    {0, "", 0, 0, 0, 0, 0u, 0, nullptr},
};

// Region ---------------------------------------------------------------------------------------------

RegionsManager::Region::Region(XParamGroup* group, const XString& name, XParam* visible, XParam* lock)
    : name(name), group(group), visible(visible), lock(lock)
{
}

RegionsManager::Region::~Region() = default;

// Manager --------------------------------------------------------------------------------------------

RegionsManager::RegionsManager() : switchGroup(std::make_unique<XParamGroup>(kSwitchGroupName)) {}

RegionsManager::~RegionsManager()
{
    std::lock_guard<std::mutex> hold(regionsLock);
    regions.clear();
}

RegionsManager& RegionsManager::Instance()
{
    static RegionsManager manager;
    return manager;
}

int32_t RegionsManager::Count() const
{
    std::lock_guard<std::mutex> hold(regionsLock);
    return static_cast<int32_t>(regions.size());
}

RegionsManager::Region* RegionsManager::GetRegion(int32_t index) const
{
    std::lock_guard<std::mutex> hold(regionsLock);
    if (index < 0 || index >= static_cast<int32_t>(regions.size()))
        return nullptr;
    return regions[static_cast<size_t>(index)].get();
}

int32_t RegionsManager::AddRegion(Region* region, int32_t index)
{
    if (region == nullptr)
        return 0;
    std::lock_guard<std::mutex> hold(regionsLock);
    std::unique_ptr<Region> owned(region);
    if (index < 0 || index >= static_cast<int32_t>(regions.size()))
        regions.push_back(std::move(owned));
    else
        regions.insert(regions.begin() + index, std::move(owned));
    return 0;
}

int32_t RegionsManager::BuildRegions()
{
    {
        std::lock_guard<std::mutex> hold(regionsLock);
        // The flag is set under the lock before any work, so of two racing calls only one builds
        // and the other returns XResult::kFailed.
        if (built)
            return XResult::kFailed;
        built = true;
    }
    // The switches are loaded only while the group is empty, so a build after Clear reuses them
    // rather than adding them twice.
    if (switchGroup->CountParams() == 0)
        switchGroup->AddParams(RegionSwitchParamTable, kSwitchGroupName);

    std::unique_ptr<XParamGroup> regionGroups[kRegionCount];
    XParamGroup* groups[kRegionCount];
    for (int k = 0; k < kRegionCount; ++k)
    {
        regionGroups[k] = std::make_unique<XParamGroup>();
        groups[k] = regionGroups[k].get();
    }

    // Ids continue from channel to channel, so that every parameter of a region has its own id.
    int32_t offset = 0;
    // Ids are offset by the parameters of all channels scanned before: with input 0 holding 30
    // parameters, input 1's parameter with channel id 4 is stored under 34. The loop stops at the
    // first index with no channel.
    for (int32_t index = 0; ChannelInput* input = GetInputChannel(index); ++index)
    {
        ScanChannel(*input, true, offset, groups);
        offset += input->CountParams();
    }
    for (int32_t index = 0; ChannelOutput* output = GetOutputChannel(index); ++index)
    {
        ScanChannel(*output, false, offset, groups);
        offset += output->CountParams();
    }

    for (int k = 0; k < kRegionCount; ++k)
    {
        if (regionGroups[k]->CountParams() == 0)
            continue; // the empty group goes with regionGroups
        // Only nonempty groups get a region, so a region's place in the list can differ from its
        // row k; the switches are still picked by k, so Routing (k = 3) gets visible 7 and lock 6.
        AddRegion(new Region(regionGroups[k].release(), kRegionRows[k].name, switchGroup->GetParam(2 * k + 1),
                             switchGroup->GetParam(2 * k)),
                  -1);
    }
    return 0;
}

void RegionsManager::Clear()
{
    // The regions go after the lock is released: a region's group takes the parameter lock as it
    // goes, and a watcher notified under the parameter lock may ask for a region.
    std::vector<std::unique_ptr<Region>> gone;
    {
        std::lock_guard<std::mutex> hold(regionsLock);
        // Resetting built here lets the next BuildRegions call build again.
        gone.swap(regions);
        built = false;
    }
}

void RegionsManager::ApplyPresetLockMode() const
{
    const XParam* lockMode = FindParam("%s", ParamPaths::kPresetLockMode);
    const bool known = lockMode != nullptr;
    // Only a value of exactly 1.0 locks; 0 or any other value clears the flag.
    const bool locked = known && lockMode->GetValue() == 1.0;
    // GetRegion takes the regions lock for each call and releases it before the body runs, so no
    // regions lock is held while parameters notify.
    for (int32_t index = 0; const Region* region = GetRegion(index); ++index)
    {
        const XParamGroup* group = region->GetGroup();
        for (int32_t at = 0; XParam* param = group->GetParamAt(at); ++at)
        {
            int32_t flags = param->GetFlags();
            // When the lock-mode parameter is missing, the flags are written back unchanged, yet
            // every parameter still gets kRefresh.
            if (known)
                flags = locked ? (flags | XParamDesc::kFlagLockedByPreset)
                               : (flags & ~XParamDesc::kFlagLockedByPreset);
            param->SetFlags(flags);
            param->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
        }
    }
}
