#include "gui/XOKDialog.h"

#include "core/XMessage.h"
#include "core/XStringConversion.h"
#include "gui/XControl.h"
#include "gui/XFont.h"
#include "gui/XText.h"

#include <algorithm>
#include <string>

namespace
{
const char* PathOrDefault(const char* path, const char* defaultPath)
{
    return path != nullptr && path[0] != 0 ? path : defaultPath;
}

constexpr const char* kTextLineBreak = "\r\n";

/** The message's line breaks as the text view breaks lines. */
std::string WithTextLineBreaks(const std::string& text)
{
    std::string lines;
    for (size_t at = 0; at < text.size(); ++at)
    {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            continue;
        if (text[at] == '\n')
            lines += kTextLineBreak;
        else
            lines += text[at];
    }
    return lines;
}

bool IsBlankOrBreak(char character)
{
    return character == ' ' || character == '\r' || character == '\n';
}

/** The length of the UTF-8 character that starts at the byte. */
size_t CharacterLength(const std::string& text, size_t at)
{
    size_t length = 1;
    while (at + length < text.size() && IsUtf8Continuation(static_cast<uint8_t>(text[at + length])))
        ++length;
    return length;
}

/** The text with each word that is wider than the view on its own (a long file name) broken into
    lines after its last character that fits: the view wraps at blanks only, and the drawing would
    break such a word on lines the dialog did not make room for. */
std::string BreakOverwideWords(const std::string& text, const XText& textBox)
{
    const int32_t width = textBox.GetWidth();
    std::string broken;
    for (size_t at = 0; at < text.size();)
    {
        if (IsBlankOrBreak(text[at]))
        {
            broken += text[at++];
            continue;
        }
        size_t end = at;
        while (end < text.size() && !IsBlankOrBreak(text[end]))
            ++end;
        const std::string word = text.substr(at, end - at);
        at = end;
        if (textBox.MeasureText(word.c_str()) <= width)
        {
            broken += word;
            continue;
        }
        std::string line;
        for (size_t from = 0; from < word.size();)
        {
            const std::string character = word.substr(from, CharacterLength(word, from));
            if (!line.empty() && textBox.MeasureText((line + character).c_str()) > width)
            {
                broken += line + kTextLineBreak;
                line.clear();
            }
            line += character;
            from += character.size();
        }
        broken += line;
    }
    return broken;
}

/** Lines the message is laid out on. */
int32_t CountLines(const std::string& text)
{
    int32_t lines = 1;
    for (size_t at = text.find(kTextLineBreak); at != std::string::npos;
         at = text.find(kTextLineBreak, at + 2))
        ++lines;
    return lines;
}
} // namespace

XOKDialog::XOKDialog(const XString& titleIn, const XString& textIn, XView* parent, const char* path,
                     const XString& okLabelIn)
    : XOKDialog(titleIn, textIn, parent, path, kDefaultDescription, okLabelIn)
{
}

XOKDialog::XOKDialog(const XString& titleIn, const XString& textIn, XView* parent, const char* path,
                     const char* defaultPath, const XString& okLabelIn)
    : XDialog(parent, true, PathOrDefault(path, defaultPath)), title(titleIn), text(textIn),
      okLabel(okLabelIn)
{
}

void XOKDialog::InitControls()
{
    XDialog::InitControls();
    SetTitle(title);
    if (XView* textView = FindView(kTextViewName))
    {
        if (auto* textBox = dynamic_cast<XText*>(textView))
            LayOutText(*textBox);
        else
            textView->SetLabel(text, false);
    }
    WireButton(dynamic_cast<XControl*>(FindView(kOKButtonName)), okLabel, kOKMessage);
}

int32_t XOKDialog::TextHeightNeeded(const XText& textBox)
{
    const XFont* font = textBox.GetFont();
    if (font == nullptr)
        return 0;
    const juce::Font face = font->GetJuceFont();
    // The text view draws its lines one font height apart, the first one a line down from its top.
    return static_cast<int32_t>(std::ceil(
        static_cast<float>(CountLines(textBox.GetLabel().CStr())) * face.getHeight() + face.getDescent()));
}

void XOKDialog::LayOutText(XText& textBox)
{
    // The message keeps its own line breaks, and lines too long for the view wrap at its width (a
    // word too wide for a line of its own within the word).
    textBox.SetMultiLine(true);
    textBox.SetWrappedLabel(XString(BreakOverwideWords(WithTextLineBreaks(text.CStr()), textBox).c_str()));
    const int32_t shortfall = TextHeightNeeded(textBox) - textBox.GetHeight();
    XView* content = GetContentView();
    if (shortfall <= 0 || content == nullptr)
        return;
    // The text grows downwards; what lies below it (the buttons) moves down with the dialog's
    // bottom.
    const XRect textFrame = textBox.GetFrame();
    for (int index = 0; index < content->getNumChildComponents(); ++index)
        if (auto* view = dynamic_cast<XView*>(content->getChildComponent(index));
            view != nullptr && view != &textBox && view->GetFrame().top >= textFrame.bottom)
            view->OffsetFrame(0, shortfall);
    textBox.SetFrame(XRect(textFrame.left, textFrame.top, textFrame.right, textFrame.bottom + shortfall));
    if (content != this)
    {
        const XRect contentFrame = content->GetFrame();
        content->SetFrame(
            XRect(contentFrame.left, contentFrame.top, contentFrame.right, contentFrame.bottom + shortfall));
    }
}

void XOKDialog::MessageReceived(XMessage& message)
{
    if (message.GetWhat() == kOKMessage)
    {
        EndModal(kOK);
        return;
    }
    XDialog::MessageReceived(message);
}

bool XOKDialog::HandleLetterKey(int32_t keyCode)
{
    switch (keyCode)
    {
    case 'O':
    case 'o':
    case 'Y':
    case 'y':
        return ReturnPressed();
    default:
        return false;
    }
}
