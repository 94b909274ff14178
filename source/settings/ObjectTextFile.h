#pragma once

#include "platform/AtomicFile.h"
#include "settings/ObjectTextReader.h"

#include <QString>

#include <vector>

namespace Korvex {

// Reads a file of object text; a missing or unreadable file is an error like
// malformed text.
ObjectTextReadResult ReadObjectFile(const QString &path);

// Writes objects as object text through the atomic file writer.
WriteResult WriteObjectFile(const QString &path, const std::vector<ObjectNode> &objects);

} // namespace Korvex
