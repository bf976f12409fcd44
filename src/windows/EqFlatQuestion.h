#pragma once

#include <memory>

class XOKCancelDialog;
class XView;

/** The question the equaliser windows ask before "EQ Flat" sets every gain of an equaliser to 0.
    GUI thread. */
class EqFlatQuestion final
{
public:
    static constexpr const char* kTitle = "EQ Flat";
    static constexpr const char* kText = "Are you sure? All EQ settings will be lost.";

    /** The dialog over parent (null: none). */
    static std::unique_ptr<XOKCancelDialog> Make(XView* parent);
    /** Runs the dialog over parent; true on Yes. */
    static bool Ask(XView* parent);

    EqFlatQuestion() = delete;
};
