/*
 * Builds a description file into views through one pass of shared state. Build reads the text and
 * preprocesses it, recording each line's origin for LogAt. RunBlocks cuts the text into blocks at
 * empty lines and takes each block's array and scratch settings while collecting it.
 * RunRepetitions then runs the block once per repetition through RunBlock, which fills attributes
 * and sets pendingType. FinishPendingView turns these into a view: the root view for the first
 * one, a new one after that. The new view is attached under the top of parentStack. DeleteOrphans
 * runs last, after every block has had its chance to give a view a parent.
 */
#include "gui/XViewBuilder.h"

#include "core/FloatParam.h"
#include "core/Log.h"
#include "core/XParamDesc.h"
#include "gui/ViewKeywords.h"
#include "gui/XResourceManager.h"
#include "gui/XView.h"

#include <utility>

namespace
{
bool ReadSkinText(const XString& name, XString& text)
{
    // The default reader behind the one-argument constructor; its result is the resource manager's
    // own.
    return GetResourceManager().GetText(name, text);
}

/** Splits a line at its first ':' (a line without one is all keyword). */
void SplitLine(const XString& line, XString& keyword, XString& value)
{
    // Only the first colon splits, so "name:a:b" gives keyword "name" and value "a:b".
    const int colon = line.FindChar(':');
    keyword = colon < 0 ? line : line.Left(colon);
    value = colon < 0 ? XString() : line.From(colon + 1);
}

/** A number item written as an integer or a decimal; fallback when there is neither. */
double NumberItem(const XMessage& values, const char* name, double fallback)
{
    // The integer form is tried first, and a status of 0 counts as found, so "max:127" stored as
    // an integer comes back as 127.0 without consulting the float.
    int32_t integer = 0;
    if (values.FindInt32(name, integer) == 0)
        return integer;
    float real = 0.0f;
    if (values.FindFloat(name, real) == 0)
        return real;
    return fallback;
}
} // namespace

// A top-level builder: depth stays at its default of 0, which AddToView counts nesting from.
XViewBuilder::XViewBuilder(const XString& fileNameIn) : fileName(fileNameIn), textReader(ReadSkinText) {}

XViewBuilder::XViewBuilder(const XString& fileNameIn, const DescriptionText::TextReader& reader,
                           int32_t depthIn)
    : fileName(fileNameIn), textReader(reader), depth(depthIn)
{
}

XViewBuilder::~XViewBuilder() = default;

void XViewBuilder::ParseArgs(const XString& text, XMessage* message)
{
    DescriptionValues::ParseArgs(text, message);
}

void XViewBuilder::Reset()
{
    origins.clear();
    variables.RemoveAll();
    attributes.MakeEmpty();
    parentStack.clear();
    createdViews.clear();
    rootView = nullptr;
    currentParent = nullptr;
    currentView = nullptr;
    arraySize = 1;
    arrayBaseIndex = 0;
    arrayIndex = 0;
    pendingType = XString();
}

DescriptionIndex XViewBuilder::CurrentIndex() const
{
    DescriptionIndex at;
    at.index = arrayIndex;
    at.baseIndex = arrayBaseIndex;
    at.arrayWidth = arrayWidth;
    at.arrayHeight = arrayHeight;
    at.paramScratch = paramScratchString;
    return at;
}

void XViewBuilder::Build(XView* view, XView* parent)
{
    Reset();
    XString text;
    // State is reset before this early return, so a missing or empty file leaves the builder empty
    // and the views untouched.
    if (!textReader(fileName, text) || text.IsEmpty())
        return;

    // BuildInto passes the same view twice, so this attaches nothing; a view that already has a
    // parent is never moved.
    if (view != nullptr && parent != nullptr && view != parent && view->GetParentView() == nullptr)
        parent->AddChild(view);
    // The first view block describes this view instead of creating one; FinishPendingView clears
    // it once used.
    rootView = view;
    currentParent = parent;

    // Variables are collected only after includes and macros are expanded, so definitions from
    // included text count; macro arguments are replaced last.
    text = DescriptionText::Preprocess(text, textReader, macroArguments, 0, fileName, &origins);
    if (DescriptionText::CollectVariables(text, variables, &origins))
        text = DescriptionText::RewriteVariables(text, variables);
    // A '[' opens a macro argument's name whether or not the file records arguments: one left open
    // is a slip worth a line either way.
    for (const size_t line : DescriptionText::LinesWithUnclosedBracket(text))
        LogAt(line, "a macro argument's '[' has no ']' on its line");
    if (macroArguments.GetCount() > 0)
        text = DescriptionText::ReplaceMacroArguments(text, macroArguments);
    RunBlocks(text);
    DeleteOrphans();
}

void XViewBuilder::LogAt(size_t place, const XString& problem) const
{
    DescriptionText::LogAt(place < origins.size() ? origins[place] : DescriptionText::LineOrigin{fileName, 0},
                           problem);
}

void XViewBuilder::AddTypedValue(XMessage& values, const XString& keyword, int32_t keywordId,
                                 const XString& value, const DescriptionIndex& at, size_t place)
{
    // The typed value is added even when the label check below still logs it.
    const bool typed = DescriptionValues::AddTypedValue(values, keyword, keywordId, value, at);
    int quotes = 0;
    for (const char* c = value.CStr(); *c != 0; ++c)
        quotes += *c == '"' ? 1 : 0;
    const bool unbalanced = quotes % 2 != 0;
    // A label is taken as written, quotes and all; a lone quote in it is still a slip worth a line.
    if (typed && !(unbalanced && keyword.EqualsNoCase("label")))
        return;
    LogAt(place, XString().Format("%s:%s %s", keyword.CStr(), value.CStr(),
                                  unbalanced ? "has an unbalanced quote" : "is not a value of its kind"));
}

void XViewBuilder::TakeArraySetting(int32_t keywordId, const XString& value, size_t place)
{
    int32_t number = 0;
    const bool isInteger = DescriptionValues::ReadInteger(value, number);
    // The limit is checked before the integer check, so arraysize:2000 is logged once and
    // arraySize keeps its previous value.
    if (keywordId == ViewKeywords::kArraySize && number > kMaxArraySize)
    {
        LogAt(place, XString().Format("arraysize:%s is above %d and is left out", value.CStr(),
                                      static_cast<int>(kMaxArraySize)));
        return;
    }
    if (!isInteger)
        LogAt(place, XString().Format("%s:%s is not an integer", ViewKeywords::KeywordText(keywordId),
                                      value.CStr()));
    switch (keywordId)
    {
    case ViewKeywords::kArraySize:
        arraySize = number;
        return;
    case ViewKeywords::kArrayBaseIndex:
        arrayBaseIndex = number;
        return;
    case ViewKeywords::kArrayWidth:
        arrayWidth = number;
        return;
    case ViewKeywords::kArrayHeight:
        arrayHeight = number;
        return;
    default:
        return;
    }
}

void XViewBuilder::RunBlocks(const XString& text)
{
    Block block;
    size_t commentStart = 0;
    bool inComment = false;
    const unsigned length = static_cast<unsigned>(text.Length());
    unsigned pos = 0;
    // place advances for every line read, comment lines included, so it stays an index into
    // origins.
    for (size_t place = 0; pos < length; ++place)
    {
        const XString line = text.ReadLine(pos);
        if (inComment)
        {
            inComment = !line.StartsWith("*/");
            continue;
        }
        if (line.StartsWith("/*"))
        {
            inComment = true;
            commentStart = place;
            continue;
        }
        if (DescriptionText::IsCommentLine(line))
            continue;
        // An empty line closes the block; runs of empty lines yield no empty blocks.
        if (line.IsEmpty())
        {
            if (!block.empty())
                RunRepetitions(block);
            block.clear();
            continue;
        }

        // These settings hold for every repetition of the block, wherever they stand in it.
        XString keyword, value;
        SplitLine(line, keyword, value);
        // Taken while collecting so the repetition count and base index are known before
        // RunRepetitions runs the block.
        switch (const int32_t id = ViewKeywords::FindKeyword(keyword))
        {
        case ViewKeywords::kArraySize:
        case ViewKeywords::kArrayBaseIndex:
            TakeArraySetting(id, value, place);
            break;
        case ViewKeywords::kScratchStr:
            scratchString = value;
            break;
        case ViewKeywords::kParamScratchStr:
            paramScratchString = value;
            break;
        default:
            break;
        }
        // Setting lines stay in the block; RunBlock passes over them.
        block.push_back({line, place});
    }
    if (inComment)
        LogAt(commentStart, "the comment is not closed: the rest of the file is left out");
    if (!block.empty())
        RunRepetitions(block);
}

// The first run happens even when arraySize is 0 or negative, so a block always runs at least
// once.
void XViewBuilder::RunRepetitions(const Block& block)
{
    RunBlock(block, 0);
    for (int32_t index = 1; index < arraySize; ++index)
        RunBlock(block, index);
    // Size, base index and height return to their defaults for the next block; arrayWidth is left
    // as it is.
    arrayBaseIndex = 0;
    arraySize = 1;
    arrayHeight = 0;
}

void XViewBuilder::RunBlock(const Block& block, int32_t index)
{
    // CurrentIndex reads this, so indexed values and repetition labels see the current repetition.
    arrayIndex = index;
    for (const BlockLine& line : block)
    {
        XString keyword, value;
        SplitLine(line.text, keyword, value);
        const int32_t id = ViewKeywords::FindKeyword(keyword);
        switch (id)
        {
        case ViewKeywords::kView:
            // A view line discards attributes gathered earlier in the block, so they belong only
            // after it.
            pendingType = value;
            attributes.MakeEmpty();
            break;
        case ViewKeywords::kPushParent:
            // The view finished last becomes the parent. A view in this same block is not finished
            // until the block ends, so this is the view of an earlier block or of an addtoview.
            currentParent = currentView;
            parentStack.push_back(currentView);
            break;
        case ViewKeywords::kPopParent:
            if (!parentStack.empty())
                parentStack.pop_back();
            // An extra popparent empties nothing further but leaves currentParent null.
            currentParent = parentStack.empty() ? nullptr : parentStack.back();
            break;
        case ViewKeywords::kArrayWidth:
        case ViewKeywords::kArrayHeight:
            // Logged once, at the block's first run.
            if (index == 0)
                TakeArraySetting(id, value, line.place);
            else
                DescriptionValues::ReadInteger(value,
                                               id == ViewKeywords::kArrayWidth ? arrayWidth : arrayHeight);
            break;
        case ViewKeywords::kArraySize:
        case ViewKeywords::kArrayBaseIndex:
        case ViewKeywords::kScratchStr:
        case ViewKeywords::kParamScratchStr:
            break;
        case ViewKeywords::kCreateParam:
            // The rest of the block and FinishPendingView are skipped for this repetition.
            CreateParam(block);
            return;
        case ViewKeywords::kAddToView:
            // The pending view is finished first so that currentView is the one the file is built
            // into.
            FinishPendingView();
            AddToView(value);
            break;
        default:
            // As with width and height, a bad value is logged only at the first repetition.
            if (index == 0)
                AddTypedValue(attributes, keyword, id, value, CurrentIndex(), line.place);
            else
                DescriptionValues::AddTypedValue(attributes, keyword, id, value, CurrentIndex());
            break;
        }
    }
    FinishPendingView();
}

void XViewBuilder::FinishPendingView()
{
    if (pendingType.IsEmpty())
        return;

    const bool wasRoot = rootView != nullptr;
    XView* view = rootView;
    if (wasRoot)
        rootView = nullptr;
    else
    {
        view = XView::CreateViewByName(pendingType.CStr());
        createdViews.emplace_back(view);
    }
    currentView = view;
    // Read before ReadAttributes and before attaching, so a view that arrives with a parent (the
    // root, added in Build) is not added again.
    const bool hadParent = view->GetParentView() != nullptr;

    if (arraySize > 1)
        attributes.AddInt32("currentArrayIndex", arrayIndex + 1);
    view->ReadAttributes(attributes);

    XView* stackTop = parentStack.empty() ? nullptr : parentStack.back();
    // Views go under the top of parentStack, not under currentParent; with an empty stack the view
    // stays parentless until DeleteOrphans.
    if (!hadParent && stackTop != nullptr && stackTop != view)
        stackTop->AddChild(view);
    if (wasRoot)
    {
        // The root opens the stack, so the views after it become its children until a popparent.
        currentParent = view;
        parentStack.push_back(view);
    }
    if (arraySize != 1)
    {
        const XString name = view->GetName();
        if (!name.IsEmpty() && name.FindChar('%') >= 0)
            view->SetLabel(RepetitionLabel(name));
    }
    pendingType = XString();
    attributes.MakeEmpty();
}

XString XViewBuilder::RepetitionLabel(const XString& name) const
{
    const int percent = name.FindChar('%');
    // Example: name "Knob%i" at arrayIndex 2 becomes "Knob3"; "%s" with scratch string "Pan"
    // becomes "Pan".
    const char kind = name.CharAt(static_cast<unsigned>(percent + 1));
    XString replacement;
    if (kind == 'i')
        replacement = XString(arrayIndex + 1);
    else if (kind == 's')
        replacement = scratchString;
    // With kind 0 only the '%' is spliced out; any other following character is removed along with
    // it.
    return name.Splice(percent, kind != 0 ? 2 : 1, replacement.CStr());
}

void XViewBuilder::CreateParam(const Block& block)
{
    XString path;
    XMessage values;
    DescriptionIndex at = CurrentIndex();
    // The block's values are typed as at repetition 0, whichever repetition calls this.
    at.index = 0;
    for (const BlockLine& line : block)
    {
        XString keyword, value;
        SplitLine(line.text, keyword, value);
        const int32_t id = ViewKeywords::FindKeyword(keyword);
        if (id == ViewKeywords::kCreateParam)
            path = value;
        else
            AddTypedValue(values, keyword, id, value, at, line.place);
    }
    if (path.IsEmpty())
        return;

    XParamDesc desc;
    desc.Init();
    desc.min = NumberItem(values, "min", 0.0);
    desc.max = NumberItem(values, "max", 0.0);
    desc.def = NumberItem(values, "default", 0.0);
    const int32_t maxSteps = values.GetInt32("maxsteps");
    // Example: max:127 with no positive maxsteps gives 128 steps; max:-5 gives 1.
    const double stepsFromMax = desc.max + 1.0;
    desc.count = maxSteps > 0          ? static_cast<uint32_t>(maxSteps)
                 : stepsFromMax >= 1.0 ? static_cast<uint32_t>(stepsFromMax)
                                       : 1u;
    const XString units = values.GetString("units");
    desc.type = units == "integer"   ? XParamDesc::kTypeInteger
                : units == "boolean" ? XParamDesc::kTypeOnOff
                                     : 0;

    // The parameter lives on in the path registry, where views find it; the builder keeps nothing.
    auto* param = new FloatParam(desc);
    if (!param->SetPath("%s", path.CStr()))
    {
        LogFormatted(nullptr, "XViewBuilder: %s: the parameter path %s is taken or malformed",
                     fileName.CStr(), path.CStr());
        delete param;
    }
}

void XViewBuilder::AddToView(const XString& name)
{
    if (currentView == nullptr)
        return;
    // Depth 0 is the top builder, so builders reach at most depth 15; an addtoview at depth 15 is
    // refused.
    if (depth + 1 >= kMaxBuildDepth)
    {
        LogFormatted(nullptr, "XViewBuilder: %s: addtoview %s nests too deep", fileName.CStr(), name.CStr());
        return;
    }
    XViewBuilder nested(name, textReader, depth + 1);
    // Built with currentView as its own parent, so nothing is re-attached; the nested builder
    // tracks and deletes its own orphans.
    nested.Build(currentView, currentView);
}

void XViewBuilder::DeleteOrphans()
{
    for (auto& view : createdViews)
    {
        // A SafePointer is null once its view has been deleted elsewhere, so such entries are
        // skipped.
        if (view == nullptr || view->GetParentView() != nullptr || view->getParentComponent() != nullptr ||
            view->GetWindowStyle() != 0)
            continue;
        LogFormatted(nullptr, "XViewBuilder: %s: deleted the view %s (%s), which has no parent",
                     fileName.CStr(), view->GetName().CStr(), view->GetLabel().CStr());
        delete view.getComponent();
    }
    createdViews.clear();
}
