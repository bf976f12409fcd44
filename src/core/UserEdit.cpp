/*
 * Counts the Wholes open on each thread in a thread-local counter that each Whole raises when
 * built and lowers when destroyed. The edit tests combine it with the code or the parameter's
 * change tracking.
 */
#include "core/UserEdit.h"

#include "core/XMessageCodes.h"
#include "core/XParam.h"

namespace
{
/** The Wholes open on this thread. */
thread_local int openWholes = 0;
} // namespace

bool UserEdit::IsUsersEdit(int32_t code)
{
    return code == ParamCode::kChangedByUser;
}

bool UserEdit::IsSingleEdit(int32_t code)
{
    return IsUsersEdit(code) && !IsWholeOpen();
}

bool UserEdit::IsSingleChange(const XParam& param)
{
    return param.IsChangeTracking() && !IsWholeOpen();
}

UserEdit::Whole::Whole()
{
    ++openWholes;
}

UserEdit::Whole::~Whole()
{
    --openWholes;
}

bool UserEdit::IsWholeOpen()
{
    return openWholes > 0;
}
