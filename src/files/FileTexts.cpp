/*
 * Builds the texts the file views show. A file name is checked against a byte limit and a set of
 * forbidden characters. Sizes are scaled by 1024 into KB, MB or GB, and dates are laid out on a
 * 12-hour clock with a month name taken from a fixed table. Paths are brought to backslashes
 * before their last part is cut. FormatListingDate relies on GetMonthName and GetFolderAbove on
 * StartsAtRoot, and nothing is kept between calls.
 */
#include "files/FileTexts.h"

#include "platform/PlatformPath.h"

#include <cstring>
#include <initializer_list>

namespace
{
constexpr int kMaxNameLength = 255;
constexpr char kBadNameCharacters[] = "\\/:*?\"<>|";
constexpr double kUnitStep = 1024.0;
constexpr int32_t kHoursPerHalfDay = 12;
constexpr char kUnknownReason[] = "Unknown error";

struct Month
{
    const char* name;
    int32_t days;
};
constexpr Month kMonths[] = {{"Jan", 31}, {"Feb", 28}, {"Mar", 31}, {"Apr", 30}, {"May", 31}, {"Jun", 30},
                             {"Jul", 31}, {"Aug", 31}, {"Sep", 30}, {"Oct", 31}, {"Nov", 30}, {"Dec", 31}};
constexpr int32_t kMonthCount = static_cast<int32_t>(sizeof(kMonths) / sizeof(kMonths[0]));
} // namespace

int32_t ValidateFileName(const char* name)
{
    if (name == nullptr || *name == 0)
        return kFileNameEmpty;
    // strlen counts bytes, so the limit is 255 bytes: a name of 256 bytes is refused even when it
    // holds fewer characters.
    if (std::strlen(name) > kMaxNameLength)
        return kFileNameTooLong;
    for (const char* c = name; *c != 0; ++c)
        if (std::strchr(kBadNameCharacters, *c) != nullptr)
            return kFileNameBadCharacter;
    return kFileNameValid;
}

XString FormatFileSize(double size)
{
    double value = size;
    const char* unit = "";
    // Zero and negative sizes skip the scaling and print with no unit: -5 gives "-5.00 ".
    if (size > 0)
    {
        unit = "KB";
        value = size / kUnitStep;
        // Each step divides once more only while the value is still 1024 or more. For
        // 3,221,225,472 it goes to 3,145,728 KB, then 3,072 MB, then 3.00 GB. The loop stops at GB
        // however large the value.
        for (const char* larger : {"MB", "GB"})
        {
            if (value < kUnitStep)
                break;
            unit = larger;
            value /= kUnitStep;
        }
    }
    XString text;
    text.Format("%.2f %s", value, unit);
    return text;
}

const char* GetMonthName(int32_t monthIndex, int32_t& dayCount)
{
    const Month& month =
        monthIndex >= 0 && monthIndex < kMonthCount ? kMonths[monthIndex] : kMonths[kMonthCount - 1];
    dayCount = month.days;
    return month.name;
}

XString FormatListingDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute)
{
    int32_t days = 0;
    const bool afternoon = hour >= kHoursPerHalfDay;
    int32_t clockHour = hour % kHoursPerHalfDay;
    if (clockHour == 0)
        clockHour = kHoursPerHalfDay;
    XString text;
    // The month arrives as 1..12 and is shifted to GetMonthName's 0-based index. Month 3, day 5,
    // year 2010, 15:07 gives "Mar 05, 2010 03:07 PM".
    text.Format("%s %02d, %d %02d:%02d %s", GetMonthName(month - 1, days), day, year, clockHour, minute,
                afternoon ? "PM" : "AM");
    return text;
}

XString WithBackslashes(const char* path)
{
    return XString(path).ReplaceCharCopy('/', '\\');
}

XString WithTrailingBackslash(XString path)
{
    path.AddTrailingBackslash();
    return path;
}

bool StartsAtRoot(const XString& path)
{
    return path.CharAt(0) == '\\' || path.CharAt(0) == '/';
}

XString GetFolderAbove(const XString& path)
{
    const XString trimmed = path.ReplaceCharCopy('/', '\\').TrimRight('\\');
    const int slash = trimmed.FindLast("\\");
    // A backslash at position 0, as in "\a", is not taken here, so the root case below handles it.
    // StartsAtRoot looks at the untrimmed path because "\" trims to an empty text.
    if (slash > 0)
        return trimmed.Left(slash);
    // Right below the root, or the root itself; a bare name has no folder above.
    return StartsAtRoot(path) ? XString("\\") : XString();
}

XString FormatItemFailure(const char* format, const XString& item, const std::string& reason, uint32_t done,
                          uint32_t total)
{
    // The format is filled printf-style, so its specifiers must match the two texts and then the
    // two unsigned counts.
    const std::string shownItem = PlatformPath::ToSystemPath(item.CStr());
    XString text;
    text.Format(format, shownItem.c_str(), reason.empty() ? kUnknownReason : reason.c_str(), done, total);
    return text;
}
