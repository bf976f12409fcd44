/*
 * Gives out the reader that skin texts go through: the installed one, else a reader of plain files
 * on disk that is always present.
 */
#include "gui/ISkinTextReader.h"

#include "core/XString.h"

namespace
{
/** The stand-in reader: the file itself, from disk. */
class PlainFileTextReader final : public ISkinTextReader
{
public:
    bool LoadTextFile(const XString& path, XString& text) override
    {
        text = XString();
        // An empty path is not tried, and whatever a failed load left in text is dropped, so only
        // a whole successful read can return true.
        if (path.IsEmpty() || !text.LoadFromFile(path.CStr(), kMaxTextBytes))
            text = XString();
        return !text.IsEmpty();
    }
};

PlainFileTextReader plainFileReader;
ISkinTextReader* installedReader = nullptr;
} // namespace

ISkinTextReader& GetSkinTextReader()
{
    return installedReader != nullptr ? *installedReader : plainFileReader;
}

void SetSkinTextReader(ISkinTextReader* reader)
{
    installedReader = reader;
}
