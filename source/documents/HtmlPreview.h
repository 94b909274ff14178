#pragma once

#include <QtPlugin>

class QString;
class QUrl;
class QWidget;

// The viewer of the HTML preview. It lives in a plugin that is loaded the first
// time a document switches to the browser view: the web engine and the OpenGL
// stack it sets up cost every start time and memory that most sessions never use.
class IHtmlPreview {
public:
    virtual ~IHtmlPreview() = default;
    // A viewer that reads pages without a declared charset as UTF-8.
    virtual QWidget *CreateView(QWidget *parent) = 0;
    virtual void Load(QWidget *view, const QUrl &url) = 0;
    virtual void Back(QWidget *view) = 0;
    virtual void Forward(QWidget *view) = 0;
};

#define IHtmlPreview_iid "org.korvex.IHtmlPreview/1"
Q_DECLARE_INTERFACE(IHtmlPreview, IHtmlPreview_iid)

namespace Korvex {

// The plugin's file name, looked for beside the program, in the installed library
// folder and in the build folder.
inline constexpr char HtmlPreviewPluginName[] = "korvex_htmlpreview.so";

// Loads the plugin on the first call. nullptr when it cannot be loaded, with a
// message for the user in `error`.
IHtmlPreview *HtmlPreview(QString *error);

} // namespace Korvex
