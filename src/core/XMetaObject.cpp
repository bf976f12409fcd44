/*
 * Gives every property owner an empty change hook and a by-name lookup that scans the registered
 * members in order and returns the first exact match.
 */
#include "core/XMetaObject.h"

#include "core/XClassPropertyTable.h"
#include "core/XProperty.h"

XMetaObject::XMetaObject(const char* name) : XHandler(name) {}

XMetaObject::~XMetaObject() = default;

void XMetaObject::PropertyChanged(XProperty* property) {}

XProperty* XMetaObject::FindProperty(const char* name) const
{
    const XString wanted(name);
    for (XProperty* property : properties)
        if (property->GetInfo().name == wanted)
            return property;
    return nullptr;
}
