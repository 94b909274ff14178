#include "documents/HtmlPreview.h"
#include "platform/Folders.h"
#include "platform/Tr.h"

#include <QCoreApplication>
#include <QDir>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QPointer>

// Qt's own (exported) setter of the context that QOpenGLContext::globalShareContext() returns.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace Korvex {

namespace {

// Linked into a program, the web engine makes one OpenGL context for all its views
// before the application object exists; loaded later it finds none and crashes. So
// that context is made here, just before the engine arrives. Where it cannot be
// created (offscreen), the engine draws in software.
void shareOpenGLContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}

} // namespace

IHtmlPreview *HtmlPreview(QString *error)
{
    static QPointer<QObject> instance;
    if (!instance) {
        const QString file = Folders::ProgramModuleFile(QLatin1String(HtmlPreviewPluginName));
        shareOpenGLContext();
        QPluginLoader loader(file);
        if (qobject_cast<IHtmlPreview *>(loader.instance()))
            instance = loader.instance();
        else if (error)
            *error = Korvex::Tr("The HTML preview cannot be loaded from \"%1\": %2")
                         .arg(QDir::toNativeSeparators(file), loader.errorString());
    }
    return qobject_cast<IHtmlPreview *>(instance);
}

} // namespace Korvex
