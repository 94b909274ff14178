#include "settings/AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Korvex::AnsiText {

QByteArray Encode(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

QString Decode(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(bytes);
}

bool CanEncode(char32_t codePoint)
{
    if (codePoint < 128)
        return true;
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    const QString text = QString::fromUcs4(&codePoint, 1);
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    return Decode(bytes) == text;
}

int SystemCodepage()
{
    // Qt takes the 8-bit system encoding on Linux to be UTF-8.
    return 65001;
}

} // namespace Korvex::AnsiText
