#include "TFileDialogs.h"

#include "FontColorChoice.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QIdentityProxyModel>
#include <QLocale>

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

} // namespace

bool TFileDialog::Execute(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setProxyModel(new JapaneseFileDetails(&dialog));
    dialog.setAcceptMode(saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The program asks its own overwrite question, and reports a missing file itself.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(nameFilters(Filter));
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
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
