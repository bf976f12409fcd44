#pragma once

#include <cstdint>

class IAppDocument;
class XParam;
class XParamGroup;

/** The application's parameter groups, as the unit's model, the device link and the editor windows
    reach them: the main group (program state, unit settings and global settings), the preset group
    and its compare-mode twin, the slave group, and the preset document.

    The application object implements it and registers itself for its lifetime (SetAppServices);
    until then, and in headless programs, GetAppParamGroups answers with no groups and a detached
    parameter of its own for every id asked for. Any thread may call it; an implementation must
    outlive every call. */
class IAppParamGroups
{
public:
    virtual ~IAppParamGroups() = default;

    /** The parameter of that id in the main group. Never null: when absent, a detached parameter
        that the implementation owns. */
    virtual XParam* GetParam(int32_t id) = 0;
    /** The parameter of that id in the preset group; never null, as GetParam. */
    virtual XParam* GetPresetParam(int32_t id) = 0;
    /** The parameter of that id in the slave group (93..100 meters, 101..108 slaved flags, 109
        slavedChanConfig); never null, as GetParam. */
    virtual XParam* GetSlaveParam(int32_t id) = 0;
    /** The preset group (prefix "preset"); null before it is built. */
    virtual XParamGroup* GetPresetGroup() = 0;
    /** The compare-mode twin of the preset group (prefix "presetComapreMode"); null before it is
        built. */
    virtual XParamGroup* GetComparePresetGroup() = 0;
    /** The preset document (its modified mark is what "unsaved changes" means); null when there is
        none. */
    virtual IAppDocument* GetPresetDocument() = 0;
};

/** Registers the application's groups (null: back to the defaults); the caller keeps ownership.
    Thread-safe. */
void SetAppParamGroups(IAppParamGroups* groups);
/** The registered groups, or the defaults; never null. */
IAppParamGroups& GetAppParamGroups();
