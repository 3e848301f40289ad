#pragma once
// What the tests' services and overrides hold (support/layer_test.h), for the
// link-time substitutes of each system: support/layer_seams.cpp on Windows,
// support/qt_seams.cpp on Linux, where they need the toolkit.

#include <optional>
#include <string>
#include <vector>

#include "support/layer_test.h"

namespace platform::test
{

struct Slots {
    MessageBoxService messageBox;
    BeepService beep;
    DragService drag;
    FileDialogService fileDialog;
    std::optional<std::vector<std::string>> arguments;
};
Slots& TestSlots();

} // namespace platform::test
