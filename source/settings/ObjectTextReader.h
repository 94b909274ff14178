#pragma once

#include "settings/ObjectNode.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace Korvex {

// Outcome of parsing object text: the objects in file order, or the first error
// (with its line number) and no objects. After an error, `partial` holds what was
// read before it: the objects begun, with their finished properties, and of a
// collection its finished items (a reader may recover a damaged list from it).
struct ObjectTextReadResult {
    bool ok = false;
    QString error;
    std::vector<ObjectNode> objects;
    std::vector<ObjectNode> partial;
};

// Parses the object text format. The bytes are taken to be in the system ANSI
// code page; "#" codes stand for the Unicode character of that number. Any input
// gives a result: malformed text is reported, never trusted.
ObjectTextReadResult ReadObjectText(const QByteArray &bytes);

} // namespace Korvex
