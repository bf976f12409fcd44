#pragma once

#include <string>
#include <vector>

namespace HostileXml
{
struct NamedText
{
    const char* name;
    std::string text;
};

/** Processing instructions in a preset's body, bare and behind a comment or character data opened
    inside an attribute value: JUCE's reader loops for ever on each, so every reader of outside XML
    must refuse them. */
inline std::vector<NamedText> InstructionsInAPresetsBody()
{
    return {
        {"instruction in the body", "<QM-Seven><?a?>x</QM-Seven>"},
        {"instruction after a comment opened in an attribute", "<QM-Seven b=\"<!--\"><?a?>x</QM-Seven>"},
        {"instruction after character data opened in an attribute",
         "<QM-Seven b=\"<![CDATA[\"><?a?>x</QM-Seven>"},
        {"the same with a comment after it", "<QM-Seven b=\"<!--\"><?a?>x</QM-Seven><!-- -->"},
        {"instruction after a comment opened in a name",
         "<?xml version=\"1.0\"?>\n<QM-Seven name=\"a<!--b\"><InputA/><?x?> text</QM-Seven>\n"},
    };
}
} // namespace HostileXml
