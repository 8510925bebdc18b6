#include "TFileDialogs.h"

#include "FontColorChoice.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>

namespace {

// "Description|pattern" pairs, as the form keeps them, become Qt's "Description (pattern)".
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    return filters;
}

// Qt's file model writes sizes and dates in the desktop's language, whatever the application's
// default locale; this shows them in the default locale's, Japanese, like the rest of the dialog.
class JapaneseFileDetails : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        enum Column { Size = 1, Modified = 3 };
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case Size:
            return files->isDir(file) ? QString() : QLocale().formattedDataSize(files->size(file));
        case Modified:
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Qt's icon provider guesses a file's type from its content when its name does not tell, reading
// every listed file without a known extension; a file whose reading never ends (/proc/kmsg, for
// root) then hangs the dialog. This one decides by the name and the kind of entry alone.
class NameOnlyIcons : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& info) const override
    {
        // Folders, drives and devices are told by their kind, which Qt finds without reading.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mimeType
            = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
    }
};

} // namespace

bool TFileDialog::Execute(QWidget* parent)
{
    // The dialog lists its first folder as soon as it is made, before it has our icon provider;
    // the root folder holds nothing whose reading hangs, so it starts there and moves on to the
    // folder the user left it in once the provider is in place.
    NameOnlyIcons icons;
    QFileDialog dialog(parent, QString(), QStringLiteral("/"));
    dialog.setIconProvider(&icons);
    dialog.setDirectory(m_folder.isEmpty() ? QDir::currentPath() : m_folder);
    dialog.setProxyModel(new JapaneseFileDetails(&dialog));
    dialog.setAcceptMode(saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The program asks its own overwrite question, and reports a missing file itself.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(nameFilters(Filter));
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    m_folder = dialog.directory().absolutePath();
    if (!chosen)
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

bool TFontDialog::Execute(QWidget* parent)
{
    // The dialog lists installed families only, and for a family it does not list it would open on
    // an unrelated default; it opens on the family that stands in for Font's instead.
    QFont shown = Font;
    shown.setFamily(QFontInfo(Font).family());
    QFontDialog dialog(shown, parent);
    // A desktop's own font dialog would take the place of Qt's and leave no room for the colour.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    const QComboBox* colorChoice = addFontColorChoice(dialog, FontColor);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Font = dialog.selectedFont();
    FontColor = chosenFontColor(*colorChoice);
    return true;
}
