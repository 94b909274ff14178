#pragma once

// Text commands (case, keyboard layout, transliteration) on the editor's UTF-8
// bytes, which may hold invalid sequences kept from a file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace Korvex {

using TTextTransform = std::function<QString(const QString &)>;

// Every run of valid UTF-8 goes through the transform; every byte that is not
// valid UTF-8 (a stray byte, a lone surrogate) stays exactly as it is.
QByteArray TransformUtf8(QByteArrayView utf8, const TTextTransform &transform);

} // namespace Korvex
