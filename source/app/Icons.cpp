#include "app/Icons.h"

#include <QFile>

QIcon KorvexIcon(const QString &name)
{
    const QString shipped = QStringLiteral(":/korvex/icons/%1.svg").arg(name);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QFile::exists(shipped) ? QIcon(shipped) : QIcon();
}

void SetUpIconTheme()
{
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}
