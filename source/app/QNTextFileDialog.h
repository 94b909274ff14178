#pragma once

#include "settings/FavoriteFolders.h"

#include <QFileDialog>
#include <QList>
#include <QPair>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class TEditorControl;

namespace Korvex {
class TPreviewReader;
struct TLoadedText;
} // namespace Korvex

// Texts of the controls the text-file dialogs add.
struct TQNTextFileDialogCaptions {
    QString Codepage = QStringLiteral("Codepage:");
    QString Add = QStringLiteral("Add");
    QString Delete = QStringLiteral("Delete");
    QString Favorites = QStringLiteral("Favorites:");
};

// Qt's own file dialog with a code-page box, a preview of the selected file read
// in that code page (at most its first 64 KB, on a worker thread) and a box of
// favourite folders with an Add/Delete button.
class TQNTextFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // Entries with an empty caption are separators; a last entry with code page 0
    // is "Edit...".
    using TEncodings = QList<QPair<QString, int>>;

    TQNTextFileDialog(QWidget *parent, QFileDialog::AcceptMode mode);
    ~TQNTextFileDialog() override;

    void SetCaptions(const TQNTextFileDialogCaptions &captions);
    const TQNTextFileDialogCaptions &Captions() const { return FCaptions; }

    // Refills the box; the selected entry becomes 0.
    void SetEncodings(const TEncodings &encodings);
    const TEncodings &Encodings() const { return FEncodings; }
    void SetEncodingIndex(int index);
    int EncodingIndex() const { return FEncodingIndex; }
    // Selects the entry of a code page; entry 0 when it is 0 or not offered.
    void SelectCodepage(int codepage);
    // The code page of the selected entry.
    int SelectedCodepage() const;
    void SetEnableEncodings(bool enable);
    void SetEnablePreview(bool enable);
    bool EnablePreview() const { return FEnablePreview; }

    void SetFavorites(const Korvex::TFavoriteFolders &favorites);
    const Korvex::TFavoriteFolders &Favorites() const { return FFavorites; }

    TEditorControl *Preview() const { return FPreview; }
    // The file the preview shows or is reading; empty when none.
    const QString &PreviewFile() const { return FPreviewFile; }
    bool PreviewPending() const;
    QComboBox *CodepageBox() const { return cbCodepage; }
    QComboBox *FavoritesBox() const { return cbFavorites; }
    QPushButton *FavoritesButton() const { return bnFavorites; }
    // The folder the favourites button adds or deletes.
    const QString &CurrentFolder() const { return FCurrentFolder; }

    std::function<void()> OnBeforeExecute;
    std::function<void()> OnAfterExecute;
    std::function<void()> OnEncodingChange;
    // "Edit..." was picked: true when the choices were edited and SetEncodings
    // given the new ones; false leaves the previous entry selected.
    std::function<bool()> OnEditEncodings;

    // Runs the dialog; true when the user confirmed.
    bool Execute();

signals:
    // The preview shows a file (or nothing, for one that cannot be read).
    void PreviewLoaded(const QString &path);

private:
    void buildControls();
    void choiceChanged(int index);
    void editEncodings();
    void selectionChanged(const QString &path);
    void readPreview();
    void previewRead(const QString &path, int codepage, const Korvex::TLoadedText &text);
    void updateFavoriteButton();
    void favoriteButtonClicked();
    void favoriteChosen(int index);
    void fillFavorites();

    TQNTextFileDialogCaptions FCaptions;
    TEncodings FEncodings;
    int FEncodingIndex = 0;
    bool FEnablePreview = true;
    Korvex::TFavoriteFolders FFavorites;
    QString FSelected;     // the dialog's current file or folder
    QString FPreviewFile;
    QString FCurrentFolder;

    QLabel *lblCodepage = nullptr;
    QComboBox *cbCodepage = nullptr;
    QLabel *lblFavorites = nullptr;
    QComboBox *cbFavorites = nullptr;
    QPushButton *bnFavorites = nullptr;
    TEditorControl *FPreview = nullptr;
    Korvex::TPreviewReader *FReader = nullptr;
};

class TQNOpenTextFileDialog : public TQNTextFileDialog {
    Q_OBJECT
public:
    explicit TQNOpenTextFileDialog(QWidget *parent = nullptr) : TQNTextFileDialog(parent, QFileDialog::AcceptOpen) {}
};

class TQNSaveTextFileDialog : public TQNTextFileDialog {
    Q_OBJECT
public:
    explicit TQNSaveTextFileDialog(QWidget *parent = nullptr) : TQNTextFileDialog(parent, QFileDialog::AcceptSave) {}
};
