#include "e2e/E2EDialogs.h"

#include "e2e/E2EWorld.h"

void E2EDialogs::ClickButton(E2EWorld& world, const E2EWindows::Window& dialog, const Button& button)
{
    world.Input().Click(dialog.x + kFrameInset + button.left + button.width / 2,
                        dialog.y + kTitleBarHeight + button.top + button.height / 2);
}
