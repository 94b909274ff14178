/*
 * Saves and restores the main window's placement and its toolbar and panel arrangement in the
 * application's XML settings. SaveLayout writes Qt's geometry and state blobs as base64 text, plus
 * readable values for each bar and panel. RestoreLayout tries the geometry blob first and falls
 * back to the readable rectangle. It then applies the state blob, and after that each toolbar's
 * and panel's saved Visible value, so the readable values win. It ends by setting FLayoutRestored
 * and refreshing command state.
 */
#include "app/MainForm.h"

#include "app/CommandModule.h"
#include "settings/AppXmlStorage.h"

#include <QDockWidget>
#include <QScreen>
#include <QToolBar>

namespace {

// Version tag passed to saveState and restoreState and written as each bar's Rev value.
// restoreState rejects a blob saved under a different value, so changing it discards every saved
// arrangement.
constexpr int LayoutRevision = 2000;

// Gives the DockedTo text for a docked panel. Any other area, including no area, yields "+", the
// same mark written for a floating panel.
QString dockName(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::LeftDockWidgetArea: return QStringLiteral("TBXMultiDockLeft");
    case Qt::RightDockWidgetArea: return QStringLiteral("TBXMultiDockRight");
    case Qt::TopDockWidgetArea: return QStringLiteral("TBXMultiDockTop");
    case Qt::BottomDockWidgetArea: return QStringLiteral("TBXMultiDockBottom");
    default: return QStringLiteral("+");
    }
}

// Gives the DockedTo text for a docked toolbar. An unknown area falls back to "+", like a floating
// bar.
QString toolbarDockName(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea: return QStringLiteral("TBXDockLeft");
    case Qt::RightToolBarArea: return QStringLiteral("TBXDockRight");
    case Qt::TopToolBarArea: return QStringLiteral("TBXDockTop");
    case Qt::BottomToolBarArea: return QStringLiteral("TBXDockBottom");
    default: return QStringLiteral("+");
    }
}

} // namespace

// Window placement under "frmMain", one element per toolbar and panel under
// "Toolbars". Qt's own state blob restores the exact arrangement; the readable
// values say where each bar is and whether it shows.
void TfrmMain::SaveLayout()
{
    Korvex::TAppXmlStorage *xml = FCom->asXML();
    // While maximized or minimized, geometry() is not the size to come back to, so the normal
    // rectangle is stored. A maximized window stores its pre-maximize rectangle, and Maximized
    // records the state separately.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    xml->WriteInteger(QStringLiteral("frmMain/Left"), normal.left());
    xml->WriteInteger(QStringLiteral("frmMain/Top"), normal.top());
    xml->WriteInteger(QStringLiteral("frmMain/Width"), normal.width());
    xml->WriteInteger(QStringLiteral("frmMain/Height"), normal.height());
    xml->WriteBoolean(QStringLiteral("frmMain/Maximized"), isMaximized());
    // Base64 turns the binary blob into Latin-1 text, so it can be stored as a string value.
    xml->WriteString(QStringLiteral("frmMain/Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
    xml->WriteString(QStringLiteral("frmMain/Layout"), QString::fromLatin1(saveState(LayoutRevision).toBase64()));
    // Only toolbars parented directly to the window are saved, and RestoreLayout uses the same
    // filter, so both passes see the same set of bars.
    for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        const QString path = QStringLiteral("Toolbars/") + bar->objectName() + QLatin1Char('/');
        xml->WriteInteger(path + QStringLiteral("Rev"), LayoutRevision);
        // isVisibleTo(this) reports the bar's own visibility relative to the window, so a bar is
        // still recorded as shown when the window itself is not shown.
        xml->WriteInteger(path + QStringLiteral("Visible"), bar->isVisibleTo(this) ? 1 : 0);
        xml->WriteString(path + QStringLiteral("DockedTo"),
                         bar->isFloating() ? QStringLiteral("+") : toolbarDockName(toolBarArea(bar)));
        // A float position means something only for a floating bar; docked bars write 0 for both
        // coordinates.
        xml->WriteInteger(path + QStringLiteral("FloatLeft"), bar->isFloating() ? bar->x() : 0);
        xml->WriteInteger(path + QStringLiteral("FloatTop"), bar->isFloating() ? bar->y() : 0);
    }
    // Panels come from FPanels rather than a child search, and they share the Toolbars/ key space
    // with the toolbars.
    for (QDockWidget *panel : std::as_const(FPanels)) {
        const QString path = QStringLiteral("Toolbars/") + panel->objectName() + QLatin1Char('/');
        xml->WriteInteger(path + QStringLiteral("Rev"), LayoutRevision);
        xml->WriteInteger(path + QStringLiteral("Visible"), panel->isVisibleTo(this) ? 1 : 0);
        xml->WriteString(path + QStringLiteral("DockedTo"),
                         panel->isFloating() ? QStringLiteral("+") : dockName(dockWidgetArea(panel)));
        xml->WriteInteger(path + QStringLiteral("Width"), panel->width());
        xml->WriteInteger(path + QStringLiteral("Height"), panel->height());
    }
}

// A panel's Visible value is applied only when its key exists, so a panel with no saved entry
// keeps its current visibility. A stored 0 hides the panel and any other value shows it.
void TfrmMain::restorePanelVisibility(QDockWidget *panel)
{
    const Korvex::TAppXmlStorage *xml = FCom->asXML();
    const QString path = QStringLiteral("Toolbars/") + panel->objectName() + QStringLiteral("/Visible");
    if (xml->PathExists(path))
        panel->setVisible(xml->ReadInteger(path, 1) != 0);
}

void TfrmMain::RestoreLayout()
{
    const Korvex::TAppXmlStorage *xml = FCom->asXML();
    const QByteArray geometry = QByteArray::fromBase64(xml->ReadString(QStringLiteral("frmMain/Geometry")).toLatin1());
    // An empty blob, or one that restoreGeometry rejects, falls back to the readable values.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        const int width = xml->ReadInteger(QStringLiteral("frmMain/Width"), 0);
        const int height = xml->ReadInteger(QStringLiteral("frmMain/Height"), 0);
        // Sizes of 100 or less are ignored and the current geometry stays. This includes the 0
        // default read when the keys are missing. For example, Width 800 and Height 600 pass,
        // while Width 100 does not.
        if (width > 100 && height > 100) {
            // A missing Left or Top keeps the window's current coordinate.
            QRect rect(xml->ReadInteger(QStringLiteral("frmMain/Left"), x()),
                       xml->ReadInteger(QStringLiteral("frmMain/Top"), y()), width, height);
            // Keep the window reachable when the screen it was on is gone.
            if (const QScreen *screen = this->screen())
                if (!screen->availableVirtualGeometry().intersects(rect))
                    rect.moveTopLeft(screen->availableGeometry().topLeft());
            setGeometry(rect);
        }
        // The maximized flag is applied even when no usable rectangle was stored.
        if (xml->ReadBoolean(QStringLiteral("frmMain/Maximized"), false))
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    const QByteArray state = QByteArray::fromBase64(xml->ReadString(QStringLiteral("frmMain/Layout")).toLatin1());
    // An empty blob, or one saved under another LayoutRevision, leaves the default arrangement
    // built by createToolbars.
    if (!state.isEmpty())
        restoreState(state, LayoutRevision);
    // Runs after restoreState, so the readable Visible values override whatever visibility the
    // state blob carried.
    for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        const QString path = QStringLiteral("Toolbars/") + bar->objectName() + QStringLiteral("/Visible");
        if (xml->PathExists(path))
            bar->setVisible(xml->ReadInteger(path, 1) != 0);
    }
    for (QDockWidget *panel : std::as_const(FPanels))
        restorePanelVisibility(panel);
    // Set before UpdateCommands runs, so that refresh already sees the layout as restored.
    FLayoutRestored = true;
    UpdateCommands();
}
