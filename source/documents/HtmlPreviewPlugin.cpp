// The web engine behind the HTML preview, built as a plugin of its own so that
// the program neither links nor loads it until a document is first previewed.

#include "documents/HtmlPreview.h"

#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

class THtmlPreviewPlugin : public QObject, public IHtmlPreview {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IHtmlPreview_iid)
    Q_INTERFACES(IHtmlPreview)

public:
    QWidget *CreateView(QWidget *parent) override
    {
        auto *view = new QWebEngineView(parent);
        // Preview files are UTF-8 (they also carry the mark).
        view->settings()->setDefaultTextEncoding(QStringLiteral("utf-8"));
        return view;
    }

    void Load(QWidget *view, const QUrl &url) override
    {
        if (auto *web = qobject_cast<QWebEngineView *>(view))
            web->setUrl(url);
    }

    void Back(QWidget *view) override
    {
        if (auto *web = qobject_cast<QWebEngineView *>(view))
            web->back();
    }

    void Forward(QWidget *view) override
    {
        if (auto *web = qobject_cast<QWebEngineView *>(view))
            web->forward();
    }
};

#include "HtmlPreviewPlugin.moc"
