#include "app/Icons.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>

namespace {

QString ShippedIconPath(const QString &name)
{
    return QStringLiteral(":/korvex/icons/%1.svg").arg(name);
}

QIcon LookUpIcon(const QString &name)
{
    const QString shipped = ShippedIconPath(name);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QFile::exists(shipped) ? QIcon(shipped) : QIcon();
}

// Looks its icon up when first asked: a theme lookup searches the theme's
// folders, and doing it for every command at start took a good part of the
// time to the window, for icons of menus that are not open yet.
class TLookUpOnUseEngine : public QIconEngine {
public:
    explicit TLookUpOnUseEngine(const QString &name)
        : FName(name)
    {
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Tool buttons ask this when they are made: a shipped icon answers it
    // without the lookup.
    bool isNull() override { return !FLookedUp && QFile::exists(ShippedIconPath(FName)) ? false : icon().isNull(); }
    QString key() const override { return QStringLiteral("KorvexLookUpOnUse"); }
    QIconEngine *clone() const override { return new TLookUpOnUseEngine(*this); }

private:
    QIcon &icon()
    {
        if (!FLookedUp) {
            FIcon = LookUpIcon(FName);
            FLookedUp = true;
        }
        return FIcon;
    }

    QString FName;
    QIcon FIcon;
    bool FLookedUp = false;
};

} // namespace

QIcon KorvexIcon(const QString &name)
{
    return QIcon(new TLookUpOnUseEngine(name));
}

void SetUpIconTheme()
{
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}
