/*
 * Extends Qt's own file dialog with a preview of the current file, a code-page box and a
 * favourite-folders row. Selection changes from the view, from the name box and from folder
 * changes all go through selectionChanged. That method records FSelected, asks the background
 * reader for a preview in the chosen code page and updates the favourites button. Picking a code
 * page updates FEncodingIndex, notifies OnEncodingChange and rereads the preview, but a trailing
 * entry with code page 0 opens the encoding editor instead. Replies from the reader are dropped
 * unless they belong to the file last requested.
 */
#include "app/QNTextFileDialog.h"

#include "documents/EditorControl.h"
#include "encodings/PreviewReader.h"
#include "encodings/TextFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TQNTextFileDialog::TQNTextFileDialog(QWidget *parent, QFileDialog::AcceptMode mode)
    : QFileDialog(parent)
{
    // The added controls need Qt's own dialog; native ones cannot take extra widgets.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode);
    setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("dlgOpen") : QStringLiteral("dlgSave"));
    // The reader is owned by the dialog and reports through Loaded, which previewRead handles.
    FReader = new Korvex::TPreviewReader(this);
    connect(FReader, &Korvex::TPreviewReader::Loaded, this, &TQNTextFileDialog::previewRead);
    buildControls();
    connect(this, &QFileDialog::currentChanged, this, &TQNTextFileDialog::selectionChanged);
    // The folder changes also when it is set from outside, and the name box names
    // the selection also when it was typed or set by selectFile.
    if (auto *model = findChild<QFileSystemModel *>())
        connect(model, &QFileSystemModel::rootPathChanged, this, [this] { selectionChanged(QString()); });
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Typed text resolves against the current folder, and an existing file or folder other
            // than FSelected becomes the selection, so retyping the selected file does not reread
            // it.
            const QFileInfo info(directory().filePath(text));
            if (!text.isEmpty() && info.exists() && info.absoluteFilePath() != FSelected)
                selectionChanged(info.absoluteFilePath());
        });
    // Room for the detail view's name, size, type and date columns and the preview:
    // the name takes what the others leave, and they fit their contents once a folder is read.
    resize(sizeHint().expandedTo(QSize(1080, 560)));
    // Both lookups depend on the child names of Qt's own dialog; if either is not found, the
    // columns keep Qt's defaults.
    auto *view = findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = findChild<QFileSystemModel *>();
    if (view && model) {
        view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
            for (int column = 1; column < view->header()->count(); ++column)
                view->resizeColumnToContents(column);
        });
    }
}

TQNTextFileDialog::~TQNTextFileDialog() = default;

// The preview stands right of the standard controls over their whole height, with
// the code-page row under it; the favourites row runs under the standard controls,
// level with the code-page row.
void TQNTextFileDialog::buildControls()
{
    // Qt's own dialog lays out in a grid, and the added controls take one new column and one new
    // row of it.
    auto *grid = qobject_cast<QGridLayout *>(layout());
    Q_ASSERT(grid);
    const int rows = grid->rowCount();
    const int columns = grid->columnCount();

    FPreview = new TEditorControl(this);
    FPreview->setObjectName(QStringLiteral("Preview"));
    FPreview->SetPreviewMode();
    FPreview->setMinimumWidth(280);
    // The preview spans all existing rows in a new column. For example, with 4 rows and 3 columns
    // it sits in column 3, rows 0 to 3; the favourites row takes row 4, columns 0 to 2, and the
    // code-page row takes row 4, column 3.
    grid->addWidget(FPreview, 0, columns, rows, 1);
    grid->setColumnStretch(columns, 2);
    // Among the original columns only column 1 stretches, at weight 3 against the preview's 2.
    for (int column = 0; column < columns; ++column)
        grid->setColumnStretch(column, column == 1 ? 3 : 0);

    auto *favorites = new QWidget(this);
    auto *favoritesRow = new QHBoxLayout(favorites);
    favoritesRow->setContentsMargins(0, 0, 0, 0);
    lblFavorites = new QLabel(favorites);
    cbFavorites = new QComboBox(favorites);
    cbFavorites->setObjectName(QStringLiteral("cbFavorites"));
    cbFavorites->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblFavorites->setBuddy(cbFavorites);
    bnFavorites = new QPushButton(favorites);
    bnFavorites->setObjectName(QStringLiteral("bnFavorites"));
    // The button never becomes the default one when focused, so Enter still accepts the dialog.
    bnFavorites->setAutoDefault(false);
    favoritesRow->addWidget(lblFavorites);
    favoritesRow->addWidget(cbFavorites, 1);
    favoritesRow->addWidget(bnFavorites);
    grid->addWidget(favorites, rows, 0, 1, columns);

    auto *codepage = new QWidget(this);
    auto *codepageRow = new QHBoxLayout(codepage);
    codepageRow->setContentsMargins(0, 0, 0, 0);
    lblCodepage = new QLabel(codepage);
    cbCodepage = new QComboBox(codepage);
    cbCodepage->setObjectName(QStringLiteral("cbCodepage"));
    lblCodepage->setBuddy(cbCodepage);
    codepageRow->addWidget(lblCodepage);
    codepageRow->addWidget(cbCodepage, 1);
    grid->addWidget(codepage, rows, columns);

    // Applies the stored captions, which are the struct defaults at this point, now that the
    // labels exist.
    SetCaptions(FCaptions);
    // Only user picks reach choiceChanged, because the programmatic setters block this box's
    // signals.
    connect(cbCodepage, &QComboBox::currentIndexChanged, this, &TQNTextFileDialog::choiceChanged);
    connect(bnFavorites, &QPushButton::clicked, this, &TQNTextFileDialog::favoriteButtonClicked);
    connect(cbFavorites, &QComboBox::activated, this, &TQNTextFileDialog::favoriteChosen);
    updateFavoriteButton();
}

void TQNTextFileDialog::SetCaptions(const TQNTextFileDialogCaptions &captions)
{
    FCaptions = captions;
    lblCodepage->setText(captions.Codepage);
    lblFavorites->setText(captions.Favorites);
    updateFavoriteButton();
}

// ---- code pages

void TQNTextFileDialog::SetEncodings(const TEncodings &encodings)
{
    FEncodings = encodings;
    {
        // Signals are blocked so that refilling does not run choiceChanged, notify
        // OnEncodingChange or reread the preview.
        QSignalBlocker block(cbCodepage);
        cbCodepage->clear();
        for (const auto &entry : encodings) {
            // Separators are real items, so combo indices keep matching indices in FEncodings.
            if (entry.first.isEmpty())
                cbCodepage->insertSeparator(cbCodepage->count());
            else
                cbCodepage->addItem(entry.first, entry.second);
        }
        // Every entry shows without scrolling, with at least one row kept for an empty list.
        cbCodepage->setMaxVisibleItems(qMax(1, int(encodings.size())));
        int widest = 0;
        for (const auto &entry : encodings)
            widest = qMax(widest, cbCodepage->fontMetrics().horizontalAdvance(entry.first));
        // The popup is widened to the widest caption plus 20 pixels.
        cbCodepage->view()->setMinimumWidth(widest + 20);
        cbCodepage->setCurrentIndex(encodings.isEmpty() ? -1 : 0);
    }
    // Reset even for an empty list; SelectedCodepage then returns 0 through its bounds check.
    FEncodingIndex = 0;
}

void TQNTextFileDialog::SetEncodingIndex(int index)
{
    // A separator or an index outside the list selects the first entry.
    if (index < 0 || index >= FEncodings.size() || FEncodings.at(index).first.isEmpty())
        index = 0;
    FEncodingIndex = index;
    QSignalBlocker block(cbCodepage);
    // Blocked, so selecting from code neither notifies OnEncodingChange nor rereads the preview.
    cbCodepage->setCurrentIndex(FEncodings.isEmpty() ? -1 : index);
}

void TQNTextFileDialog::SelectCodepage(int codepage)
{
    // Takes the first non-separator entry with that code page. For example, with entries of code
    // pages 10, a separator and 20, asking for 20 selects index 2, while asking for 30 falls back
    // to 0.
    int index = 0;
    if (codepage != 0)
        for (int i = 0; i < FEncodings.size(); ++i)
            if (FEncodings.at(i).second == codepage && !FEncodings.at(i).first.isEmpty()) {
                index = i;
                break;
            }
    SetEncodingIndex(index);
}

int TQNTextFileDialog::SelectedCodepage() const
{
    return FEncodingIndex >= 0 && FEncodingIndex < FEncodings.size() ? FEncodings.at(FEncodingIndex).second : 0;
}

void TQNTextFileDialog::SetEnableEncodings(bool enable)
{
    lblCodepage->setEnabled(enable);
    cbCodepage->setEnabled(enable);
}

void TQNTextFileDialog::SetEnablePreview(bool enable)
{
    // Turning the preview off also clears it, through readPreview.
    FEnablePreview = enable;
    FPreview->setVisible(enable);
    readPreview();
}

void TQNTextFileDialog::choiceChanged(int index)
{
    if (index < 0 || index >= FEncodings.size())
        return;
    // A separator sends the box back to entry 0; this call is not blocked, so it returns here with
    // index 0 and is handled as a normal pick.
    if (FEncodings.at(index).first.isEmpty()) {
        cbCodepage->setCurrentIndex(0);
        return;
    }
    // Only the last entry with code page 0 counts as Edit...; code page 0 anywhere else is an
    // ordinary choice, and FEncodingIndex is not updated here.
    if (index == FEncodings.size() - 1 && FEncodings.at(index).second == 0) {
        // The box's popup closes first; the dialog opens from the event loop.
        QMetaObject::invokeMethod(this, &TQNTextFileDialog::editEncodings, Qt::QueuedConnection);
        return;
    }
    FEncodingIndex = index;
    if (OnEncodingChange)
        OnEncodingChange();
    readPreview();
}

void TQNTextFileDialog::editEncodings()
{
    // The box now shows Edit..., while FEncodingIndex still holds the entry chosen before it.
    const int previous = FEncodingIndex;
    if (OnEditEncodings && OnEditEncodings()) {
        // After a successful edit the caller has already refilled the list, so entry 0 is selected
        // and announced; otherwise the box goes back to the earlier entry.
        SetEncodingIndex(0);
        if (OnEncodingChange)
            OnEncodingChange();
        readPreview();
    } else {
        SetEncodingIndex(previous);
    }
}

// ---- preview

bool TQNTextFileDialog::PreviewPending() const { return FReader->IsPending(); }

void TQNTextFileDialog::selectionChanged(const QString &path)
{
    // The path may be a file, a folder or empty, since the folder-change hook passes an empty
    // string.
    FSelected = path;
    readPreview();
    updateFavoriteButton();
}

void TQNTextFileDialog::readPreview()
{
    const QString path = FSelected;
    // Anything other than an existing regular file cancels any pending read and empties the
    // preview.
    if (!FEnablePreview || path.isEmpty() || !QFileInfo(path).isFile()) {
        FReader->Cancel();
        FPreviewFile.clear();
        FPreview->LoadUtf8(QByteArray(), false);
        return;
    }
    // Recorded before the request, so previewRead can tell a reply for an earlier file apart.
    FPreviewFile = path;
    // Read as opening would read it: the picked page holds even against a mark.
    FReader->Request(path, Korvex::ChosenCodepage(SelectedCodepage()));
}

void TQNTextFileDialog::previewRead(const QString &path, int, const Korvex::TLoadedText &text)
{
    // Stale replies are ignored, including those that arrive after the preview was cleared, so
    // PreviewLoaded fires only for the current file.
    if (path != FPreviewFile)
        return;
    // A file that cannot be read shows nothing.
    FPreview->LoadUtf8(text.ok ? text.text : QByteArray(), false);
    emit PreviewLoaded(path);
}

// ---- favourite folders

void TQNTextFileDialog::SetFavorites(const Korvex::TFavoriteFolders &favorites)
{
    FFavorites = favorites;
    fillFavorites();
    updateFavoriteButton();
}

void TQNTextFileDialog::fillFavorites()
{
    QSignalBlocker block(cbFavorites);
    cbFavorites->clear();
    // Combo rows follow FFavorites order, so a row index is also a favourites index;
    // updateFavoriteButton and favoriteChosen rely on this.
    cbFavorites->addItems(FFavorites.Folders());
}

void TQNTextFileDialog::updateFavoriteButton()
{
    // The folder is the selection itself if that is a folder, otherwise the selected file's
    // folder, or the dialog's directory when nothing is selected.
    if (!FSelected.isEmpty() && QFileInfo(FSelected).isDir())
        FCurrentFolder = FSelected;
    else if (!FSelected.isEmpty())
        FCurrentFolder = QFileInfo(FSelected).absolutePath();
    else
        FCurrentFolder = directory().absolutePath();
    const int index = FFavorites.IndexOf(FCurrentFolder);
    QSignalBlocker block(cbFavorites);
    // Index -1 blanks the box for a folder that is not a favourite, and the button then offers Add
    // instead of Delete.
    cbFavorites->setCurrentIndex(index);
    bnFavorites->setText(index >= 0 ? FCaptions.Delete : FCaptions.Add);
}

void TQNTextFileDialog::favoriteButtonClicked()
{
    // Works as a toggle: when Remove fails the folder was not listed, so it is added.
    if (!FFavorites.Remove(FCurrentFolder))
        FFavorites.Add(FCurrentFolder);
    fillFavorites();
    updateFavoriteButton();
}

void TQNTextFileDialog::favoriteChosen(int index)
{
    const QString folder = cbFavorites->itemText(index);
    // A favourite that is no longer a folder is dropped from the list instead of being opened.
    if (!QFileInfo(folder).isDir()) {
        FFavorites.RemoveAt(index);
        fillFavorites();
        updateFavoriteButton();
        return;
    }
    // Going to the folder keeps the name typed so far.
    auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString typed = name ? name->text() : QString();
    setDirectory(folder);
    // The kept name is cut to at most 255 characters.
    if (name)
        name->setText(typed.left(255));
    // The old selection belonged to the previous folder, so the preview is cleared.
    FSelected.clear();
    readPreview();
    updateFavoriteButton();
}

bool TQNTextFileDialog::Execute()
{
    if (OnBeforeExecute)
        OnBeforeExecute();
    // EncodingIndex follows the box as the user picks.
    const bool accepted = exec() == QDialog::Accepted;
    // Runs whether the dialog was accepted or cancelled.
    if (OnAfterExecute)
        OnAfterExecute();
    return accepted;
}
