/*
 * Keeps a parameter's own copy of its descriptor and callback block, with the descriptor's ext
 * pointer always redirected to that block. SetDesc fills both and records the starting range,
 * while SetMin and SetMax narrow or widen the live range and recount the steps through SpanCount.
 * Flags, min, max and count go through relaxed atomic helpers so that other threads can read them.
 */
#include "core/XBaseParam.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Spans beyond this many steps have no meaningful count. */
constexpr double kMaxSpan = 9.0e18;

// Atomic access to descriptor fields that other threads read through the getters.
template <typename T> T LoadField(const T& field)
{
    T value;
    // Relaxed order makes each field's read whole, but gives no order between fields: a reader may
    // see a new min beside the old count.
    __atomic_load(&field, &value, __ATOMIC_RELAXED);
    return value;
}

template <typename T> void StoreField(T& field, T value)
{
    __atomic_store(&field, &value, __ATOMIC_RELAXED);
}
} // namespace

uint32_t SpanCount(double min, double max)
{
    const double span = max - min + 1.0;
    if (!std::isfinite(span) || std::fabs(span) >= kMaxSpan)
        return 0;
    // Going through int64 truncates toward zero, and then only the low 32 bits are kept. For
    // example, 0..10 gives 11, 1.5..3 gives 2, and 10..0 gives span -9, which becomes 4294967287.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(span)));
}

XBaseParam::XBaseParam()
{
    desc.ext = &ext;
}

void XBaseParam::SetDesc(const XParamDesc* source)
{
    if (source == nullptr)
        return;
    const XParamDescExt* sourceExt = source->ext;
    XParamDescExt copiedExt;
    if (sourceExt != nullptr)
        copiedExt = *sourceExt; // read before the copy below, in case source is the own copy
    desc.Copy(source);
    // desc.Copy also copies the source's ext pointer, so it is pointed back at the own block here.
    desc.ext = &ext;
    ext = copiedExt;
    // This is the unnarrowed range that GetOuterMin and GetOuterMax widen with.
    descMin = desc.min;
    descMax = desc.max;
    if (desc.type == XParamDesc::kTypeOnOff)
        desc.count = 1;
    else if (desc.type == XParamDesc::kTypeInteger)
        desc.count = SpanCount(desc.min, desc.max);
}

int32_t XBaseParam::GetType() const
{
    return desc.type;
}

const XParamDesc* XBaseParam::GetDesc() const
{
    return &desc;
}

int32_t XBaseParam::GetFlags() const
{
    return LoadField(desc.flags);
}

void XBaseParam::SetFlags(int32_t flags)
{
    StoreField(desc.flags, flags);
}

void* XBaseParam::GetClientData() const
{
    return nullptr;
}

void XBaseParam::SetClientData(void* data) {}

int32_t XBaseParam::GetId() const
{
    return desc.id;
}

void XBaseParam::SetTextCallback(ParamTextCallback callback, int32_t user)
{
    ext.textCallback = callback;
    ext.textUser = user;
}

void XBaseParam::SetVetoCallback(ParamVetoCallback callback, int32_t user)
{
    ext.vetoCallback = callback;
    ext.vetoUser = user;
}

void XBaseParam::SetValueMapCallback(ParamValueMapCallback callback, int32_t user)
{
    ext.valueMapCallback = callback;
    ext.valueMapUser = user;
}

void XBaseParam::SetEventCallback(ParamEventCallback callback, int32_t user)
{
    ext.eventCallback = callback;
    ext.eventUser = user;
}

ParamFormatCallback XBaseParam::GetFormatCallback() const
{
    return formatCallback;
}

void XBaseParam::SetFormatCallback(ParamFormatCallback callback, int32_t user, int32_t extra)
{
    formatCallback = callback;
    formatUser = user;
    formatExtra = extra;
}

XString XBaseParam::FormatText(double value) const
{
    return formatCallback(Self(), value, formatUser, formatExtra);
}

double XBaseParam::GetMin() const
{
    return LoadField(desc.min);
}

double XBaseParam::GetMax() const
{
    return LoadField(desc.max);
}

uint32_t XBaseParam::GetCount() const
{
    return LoadField(desc.count);
}

void XBaseParam::SetMin(double value)
{
    if (!std::isfinite(value))
        return;
    StoreField(desc.min, value);
    // The count is recounted whatever the type, so an on/off parameter loses its count of 1 here.
    // With max 9, SetMin(2) gives count 8.
    StoreField(desc.count, SpanCount(value, GetMax()));
}

void XBaseParam::SetMax(double value)
{
    if (!std::isfinite(value))
        return;
    StoreField(desc.max, value);
    StoreField(desc.count, SpanCount(GetMin(), value));
}

void XBaseParam::SetCount(uint32_t value)
{
    StoreField(desc.count, value);
}

double XBaseParam::GetDefault() const
{
    return desc.def;
}

double XBaseParam::GetOuterMin() const
{
    // With a descriptor range of 0..100, SetMin(20) still gives 0 here, and SetMin(-5) gives -5.
    return std::min(descMin, GetMin());
}

double XBaseParam::GetOuterMax() const
{
    return std::max(descMax, GetMax());
}
