#pragma once
// The 16 x 16 open-folder picture of the texture button, drawn in code, with
// its normal and disabled states.
#include <QIcon>

QIcon OpenFolderGlyph();
