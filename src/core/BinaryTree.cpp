/*
 * Keeps an ordered tree of keyed values whose nodes and texts come from four memory pools shared
 * by every tree and counted by reference under one lock. Each node stores the sizes of its left
 * and right subtrees. Insert and RemoveNode correct those counts up to the root through
 * UpdateCountsFrom, which rebuilds the highest subtree whose sides differ by more than
 * rebalanceThreshold. Rebalance rotates that subtree's median to its top (LiftToTop, RotateUp) and
 * repeats this on each side. Keys and values are stored and freed through CopyKey, SetValue,
 * FreeKey and FreeValue.
 */
#include "core/BinaryTree.h"

#include "core/ProcessState.h"
#include "core/XMemPool.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
constexpr unsigned kNodesPerChunk = 100;
// These bounds choose a text's pool: a length under 16 goes to the 16-byte pool, under 32 to the
// 32-byte one, and anything longer to the 64-byte one. Strict less-than leaves room for the
// terminating zero, so length 15 needs exactly 16 bytes.
constexpr size_t kShortTextLimit = 16;
constexpr size_t kMediumTextLimit = 32;
constexpr size_t kLongTextLimit = 64;
constexpr unsigned kShortTextsPerChunk = 100;
constexpr unsigned kMediumTextsPerChunk = 200;
constexpr unsigned kLongTextsPerChunk = 100;
// Room for a pointer printed with %p in KeyToText, plus its terminating zero.
constexpr int kPointerKeyTextSize = 32;
/** Pending subtrees of one rebalance: one per level of a balanced tree of 2^31 nodes, plus room. */
constexpr int kRebalanceStackSize = 64;

/** The pools shared by every tree: created by the first tree, dropped by the last. */
struct SharedTreePools
{
    XMemPool* nodes = nullptr;
    XMemPool* shortTexts = nullptr;
    XMemPool* mediumTexts = nullptr;
    XMemPool* longTexts = nullptr;
};

SharedTreePools sharedPools; // guarded by PoolsLock while pools are made, referenced or dropped

std::mutex& PoolsLock()
{
    static auto* lock = new std::mutex(); // never destroyed: trees may die during static teardown
    return *lock;
}

// Drops one reference and clears the pointer only when it was the last one, so the next tree built
// finds a null node pool and creates fresh pools.
void ReleasePool(XMemPool*& pool)
{
    if (pool != nullptr && pool->Release() == 0)
        pool = nullptr;
}

// CopyText and FreeText both choose the pool by strlen, so a stored text must keep its length
// between them or it is freed to the wrong pool or block size.
XMemPool* TextPoolFor(size_t length)
{
    if (length < kShortTextLimit)
        return sharedPools.shortTexts;
    if (length < kMediumTextLimit)
        return sharedPools.mediumTexts;
    return sharedPools.longTexts;
}

/** Pool block for texts under 64 characters; beyond, the length rounded down to a multiple of 4
    plus 4 (room for the zero), which the pool hands to the general heap. */
int TextBlockSize(size_t length)
{
    if (length < kShortTextLimit)
        return static_cast<int>(kShortTextLimit);
    if (length < kMediumTextLimit)
        return static_cast<int>(kMediumTextLimit);
    if (length < kLongTextLimit)
        return static_cast<int>(kLongTextLimit);
    // Example: length 70 gives 70 & ~3 = 68, plus 4 = 72 bytes for the 71 needed; length 71 also
    // gets 72; length 72 gets 76.
    return static_cast<int>((length & ~static_cast<size_t>(3)) + 4);
}
} // namespace

BinaryTree::BinaryTree()
{
    std::lock_guard<std::mutex> hold(PoolsLock());
    // All four pools are made, referenced and released together, so checking the node pool alone
    // tells whether this is the first tree.
    if (sharedPools.nodes == nullptr)
    {
        sharedPools.nodes = new XMemPool(sizeof(Node), kNodesPerChunk, 0, "BTNode");
        sharedPools.shortTexts = XMemPool::Create(kShortTextLimit, kShortTextsPerChunk);
        sharedPools.mediumTexts = XMemPool::Create(kMediumTextLimit, kMediumTextsPerChunk);
        sharedPools.longTexts = XMemPool::Create(kLongTextLimit, kLongTextsPerChunk);
        return;
    }
    sharedPools.nodes->AddRef();
    sharedPools.shortTexts->AddRef();
    sharedPools.mediumTexts->AddRef();
    sharedPools.longTexts->AddRef();
}

BinaryTree::~BinaryTree()
{
    // During process shutdown the pools are neither locked nor released.
    if (IsShuttingDown())
        return;
    std::lock_guard<std::mutex> hold(PoolsLock());
    ReleasePool(sharedPools.nodes);
    ReleasePool(sharedPools.shortTexts);
    ReleasePool(sharedPools.mediumTexts);
    ReleasePool(sharedPools.longTexts);
}

char* BinaryTree::CopyText(const char* text)
{
    if (text == nullptr)
        text = "";
    const size_t length = std::strlen(text);
    // Caps the length so the block size (up to length + 4) still fits the int that TextBlockSize
    // returns; a longer text gives nullptr, as does a failed allocation.
    if (length >= static_cast<size_t>(INT32_MAX) - 4)
        return nullptr;
    auto* copy = static_cast<char*>(TextPoolFor(length)->Alloc(TextBlockSize(length)));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void BinaryTree::FreeText(char* text)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    TextPoolFor(length)->Free(text, TextBlockSize(length));
}

bool BinaryTree::StorePointer(Node* node, void* value)
{
    if (value == nullptr)
        return false;
    node->value = value;
    return true;
}

const char* BinaryTree::KeyToText(Key key) const
{
    // One buffer per thread: the returned text is valid only until the next KeyToText call on the
    // same thread.
    thread_local char text[kPointerKeyTextSize];
    std::snprintf(text, sizeof(text), "%p", reinterpret_cast<void*>(key));
    return text;
}

bool BinaryTree::IsUnbalanced(const Node* n) const
{
    // Example: counts 6 and 1 with a threshold of 3 differ by 5, which is unbalanced; a difference
    // equal to the threshold still counts as balanced.
    return std::abs(n->leftCount - n->rightCount) > rebalanceThreshold;
}

int32_t BinaryTree::Insert(Key key, void* value)
{
    Node* parent = nullptr;
    bool goesLeft = false;
    for (Node* node = root; node != nullptr;)
    {
        // A result of -1 goes left and any other non-zero result goes right, the same way FindNode
        // descends, so a key is always looked for where it was put.
        const int order = Compare(key, node->key);
        if (order == 0)
        {
            // Store the new value before the old one goes: the new one may be made from the old.
            void* oldValue = node->value;
            // If SetValue fails, the old pointer is put back, so the node keeps its previous
            // value, nothing is freed, and 0 reports the failure.
            if (!SetValue(node, value))
            {
                node->value = oldValue;
                return 0;
            }
            if (oldValue != nullptr)
                FreeValue(oldValue);
            return 1;
        }
        parent = node;
        goesLeft = order == -1;
        node = goesLeft ? node->left : node->right;
    }

    // The key is new: the walk ended at an empty side of parent, or the tree is empty.
    auto* node = static_cast<Node*>(sharedPools.nodes->Alloc(sizeof(Node)));
    if (node == nullptr)
        return 0;
    // Zeroed so that links, counts, key and value all start empty; the cleanup below relies on key
    // being 0 when no key was stored.
    std::memset(node, 0, sizeof(Node));
    const bool keyCopied = CopyKey(node, key);
    if (!keyCopied || !SetValue(node, value))
    {
        if (keyCopied && node->key != 0)
            FreeKey(node->key);
        sharedPools.nodes->Free(node, sizeof(Node));
        return 0;
    }

    node->parent = parent;
    if (parent == nullptr)
    {
        root = node;
        return 1;
    }
    if (goesLeft)
    {
        parent->left = node;
        // That side was empty, so its count becomes 1; the counts above are corrected by
        // UpdateCountsFrom, which may also rebalance.
        parent->leftCount = 1;
    }
    else
    {
        parent->right = node;
        parent->rightCount = 1;
    }
    UpdateCountsFrom(parent);
    return 1;
}

BinaryTree::Node* BinaryTree::FindNode(Key key) const
{
    Node* node = root;
    while (node != nullptr)
    {
        const int order = Compare(key, node->key);
        if (order == 0)
            return node;
        node = order == -1 ? node->left : node->right;
    }
    return nullptr;
}

void* BinaryTree::Find(Key key) const
{
    // A missing key passes a null node on to GetNodeValue.
    return GetNodeValue(FindNode(key));
}

bool BinaryTree::Remove(Key key)
{
    Node* node = FindNode(key);
    if (node == nullptr)
        return false;
    RemoveNode(node);
    return true;
}

void BinaryTree::RemoveNode(Node* node)
{
    if (node == nullptr)
        return;
    Node* parent = node->parent;
    Node* replacement = nullptr;
    Node* highestUnbalanced = nullptr;

    // The bigger side (the right one on a tie) takes the node's place; the other side hangs under the
    // replacement's extreme node on the far side: the right subtree under the rightmost node of the
    // left subtree, or the left subtree under the leftmost node of the right subtree.
    if (node->leftCount > node->rightCount)
    {
        // Example: with 3 nodes on the left and 2 on the right, the left child takes the node's
        // place and the right subtree hangs under the rightmost node of that left subtree.
        replacement = node->left;
        highestUnbalanced = HangUnderExtreme(replacement, node->right, &Node::right, &Node::rightCount);
    }
    else if (node->right != nullptr)
    {
        replacement = node->right;
        highestUnbalanced = HangUnderExtreme(replacement, node->left, &Node::left, &Node::leftCount);
    }

    if (replacement != nullptr)
        replacement->parent = parent;
    // A removed leaf has no replacement, so ReplaceChild just empties the parent's side and sets
    // that count to the size of nothing.
    ReplaceChild(parent, node, replacement);

    if (node->key != 0)
        FreeKey(node->key);
    if (node->value != nullptr)
        FreeValue(node->value);
    sharedPools.nodes->Free(node, sizeof(Node));

    // The climb starts at the highest node the hanging left unbalanced, or else at the parent;
    // either way it runs on to the root and corrects every count.
    UpdateCountsFrom(highestUnbalanced != nullptr ? highestUnbalanced : parent);
}

BinaryTree::Node* BinaryTree::HangUnderExtreme(Node* top, Node* hung, Node* Node::*side,
                                               int32_t Node::*sideCount)
{
    // Nothing to hang, so no count inside top's subtree changes.
    if (hung == nullptr)
        return nullptr;
    Node* extreme = top;
    while (extreme->*side != nullptr)
        extreme = extreme->*side;
    extreme->*side = hung;
    hung->parent = extreme;
    Node* highestUnbalanced = nullptr;
    // Every node from extreme up to top reaches extreme through side, so only that side's count
    // grows; the last unbalanced node met is the highest one.
    for (Node* n = extreme;; n = n->parent)
    {
        n->*sideCount = SizeOf(n->*side);
        if (IsUnbalanced(n))
            highestUnbalanced = n;
        if (n == top)
            return highestUnbalanced;
    }
}

void BinaryTree::RemoveAll()
{
    // Bottom-up without recursion: descend to a leaf, free it, continue from its parent.
    Node* node = root;
    while (node != nullptr)
    {
        if (node->left != nullptr)
        {
            node = node->left;
            continue;
        }
        if (node->right != nullptr)
        {
            node = node->right;
            continue;
        }
        // A leaf: it is cut from its parent first, so the parent itself becomes a leaf once both
        // of its sides are freed.
        Node* parent = node->parent;
        if (parent != nullptr)
        {
            if (parent->left == node)
                parent->left = nullptr;
            else
                parent->right = nullptr;
        }
        if (node->key != 0)
            FreeKey(node->key);
        if (node->value != nullptr)
            FreeValue(node->value);
        sharedPools.nodes->Free(node, sizeof(Node));
        node = parent;
    }
    root = nullptr;
}

BinaryTree::Node* BinaryTree::FirstNode() const
{
    Node* node = root;
    while (node != nullptr && node->left != nullptr)
        node = node->left;
    return node;
}

// In-order successor: the leftmost node of the right subtree, or else the first ancestor reached
// from its left side; null after the last node.
BinaryTree::Node* BinaryTree::NextNode(const Node* node)
{
    if (node == nullptr)
        return nullptr;
    if (node->right != nullptr)
    {
        Node* next = node->right;
        while (next->left != nullptr)
            next = next->left;
        return next;
    }
    while (node->parent != nullptr && node->parent->right == node)
        node = node->parent;
    return node->parent;
}

void BinaryTree::ReplaceChild(Node* parent, Node* oldChild, Node* newChild)
{
    // Only the parent's count is set here; the counts above it are left to UpdateCountsFrom.
    if (parent == nullptr)
        root = newChild;
    else if (parent->left == oldChild)
    {
        parent->left = newChild;
        parent->leftCount = SizeOf(newChild);
    }
    else
    {
        parent->right = newChild;
        parent->rightCount = SizeOf(newChild);
    }
}

void BinaryTree::UpdateCountsFrom(Node* n)
{
    // n's own counts must already be correct, because each step checks a node and then writes its
    // size into its parent. Only one subtree is rebuilt, since Rebalance rebalances everything
    // under its top.
    if (n == nullptr)
        return;
    Node* highestUnbalanced = nullptr;
    Node* node = n;
    while (node->parent != nullptr)
    {
        if (IsUnbalanced(node))
            highestUnbalanced = node;
        Node* parent = node->parent;
        if (parent->left == node)
            parent->leftCount = SizeOf(node);
        else
            parent->rightCount = SizeOf(node);
        node = parent;
    }
    // An unbalanced root is rebuilt whole; otherwise the rebuild starts at the highest unbalanced
    // node below it.
    if (IsUnbalanced(node))
        Rebalance(node);
    else if (highestUnbalanced != nullptr)
        Rebalance(highestUnbalanced);
}

void BinaryTree::RotateUp(Node* node)
{
    Node* parent = node->parent;
    Node* grandParent = parent->parent;
    // Left-child case: node's right subtree moves across to become parent's left, and parent
    // becomes node's right; the else branch is the mirror image.
    if (parent->left == node)
    {
        parent->left = node->right;
        parent->leftCount = node->rightCount;
        if (node->right != nullptr)
            node->right->parent = parent;
        node->right = parent;
        // parent's counts are final at this point, so its size is read after the move.
        node->rightCount = SizeOf(parent);
    }
    else
    {
        parent->right = node->left;
        parent->rightCount = node->leftCount;
        if (node->left != nullptr)
            node->left->parent = parent;
        node->left = parent;
        node->leftCount = SizeOf(parent);
    }
    parent->parent = node;
    node->parent = grandParent;
    // The subtree keeps its size, so the grandparent's count stays right.
    if (grandParent == nullptr)
        root = node;
    else if (grandParent->left == parent)
        grandParent->left = node;
    else
        grandParent->right = node;
}

BinaryTree::Node* BinaryTree::LiftToTop(Node* top, int32_t index)
{
    Node* median = top;
    // Finds the node at 0-based in-order position index by the left counts. Example: if top has
    // leftCount 3 and index is 5, the walk goes right with 5 − 4 = 1.
    while (index != median->leftCount)
    {
        if (index < median->leftCount)
            median = median->left;
        else
        {
            index -= median->leftCount + 1;
            median = median->right;
        }
    }
    Node* const aboveTop = top->parent;
    // Each RotateUp keeps the counts of both moved nodes correct, so the subtree's counts stay
    // valid after the lift.
    while (median->parent != aboveTop)
        RotateUp(median);
    return median;
}

void BinaryTree::Rebalance(Node* top)
{
    std::array<Node*, kRebalanceStackSize> pending;
    int pendingCount = 0;
    // The work is depth first: each pop pushes at most two subtrees, so the stack grows by at most
    // one entry per level.
    pending[pendingCount++] = top;
    while (pendingCount > 0)
    {
        Node* subtree = pending[--pendingCount];
        const int32_t total = SizeOf(subtree);
        // A subtree of two nodes or fewer cannot have sides that differ by more than one, so it is
        // left as it is.
        if (total <= 2)
            continue;
        // Example: 7 nodes give median index 3, leaving 3 on each side; 6 nodes give 3 on the left
        // and 2 on the right.
        const int32_t medianIndex = total / 2;
        if (subtree->leftCount != medianIndex)
            subtree = LiftToTop(subtree, medianIndex);
        if (SizeOf(subtree->left) > 2 && pendingCount < kRebalanceStackSize)
            pending[pendingCount++] = subtree->left;
        if (SizeOf(subtree->right) > 2 && pendingCount < kRebalanceStackSize)
            pending[pendingCount++] = subtree->right;
    }
}
