#pragma once
// File and folder names as the reading library spells them: UTF-8 on every
// system (the layer's rule, platform/path_rules.h).
#include "platform/path_rules.h"

namespace skonto
{

// What joins a folder's name and an entry's name.
using platform::IsFolderSeparator;
using platform::kFolderSeparator;
using platform::NameFromPath;
using platform::PathFromName;

} // namespace skonto
