#pragma once

#include "marks/MarkItem.h"

#include <QImage>

// The small pictures of marks, drawn here rather than loaded: one per mark
// type (the gutter and the dialog's type buttons) and one per priority.
namespace Korvex {

inline constexpr int MarkImageSize = 16;

QImage MarkTypeImage(TMarkType type);
QImage MarkPriorityImage(TMarkPriority priority);

} // namespace Korvex
