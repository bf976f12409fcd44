#pragma once

#include "e2e/E2ECase.h"

#include <ostream>
#include <string>

/** A case run once under each window manager users meet (a table): openbox, metacity as on
    GNOME-style desktops, and xfwm4 as on Xfce's. Instantiate with
    INSTANTIATE_TEST_SUITE_P(WindowManagers, Fixture, E2EWindowManagerCase::Managers(),
                             E2EWindowManagerCase::Name). */
class E2EWindowManagerCase : public E2ECase, public ::testing::WithParamInterface<E2EWorld::WindowManager>
{
public:
    static auto Managers()
    {
        return ::testing::Values(E2EWorld::WindowManager::openbox, E2EWorld::WindowManager::metacity,
                                 E2EWorld::WindowManager::xfwm4);
    }
    /** The case's name suffix: the window manager's program name. */
    static std::string Name(const ::testing::TestParamInfo<E2EWorld::WindowManager>& info)
    {
        return E2EWorld::NameOf(info.param);
    }

protected:
    E2EWorld::WindowManager WindowManager() const override { return GetParam(); }
};

/** Prints the window manager by its program name in a failed case's parameter. */
inline void PrintTo(E2EWorld::WindowManager manager, std::ostream* out)
{
    *out << E2EWorld::NameOf(manager);
}
