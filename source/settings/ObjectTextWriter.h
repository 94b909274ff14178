#pragma once

#include "settings/ObjectNode.h"

#include <QByteArray>

#include <vector>

namespace Korvex {

// Writes objects in the object text format: two blanks per level, CRLF line
// ends, strings of more than 64 characters cut into " +" joined lines, and
// characters from 128 up in the system ANSI code page (those it cannot hold as
// "#" codes, so nothing is lost).
QByteArray WriteObjectText(const std::vector<ObjectNode> &objects);
QByteArray WriteObjectText(const ObjectNode &object);

} // namespace Korvex
