#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

class QWidget;

// The common dialogs as components of a form: each keeps its settings and its last result between
// showings, so the form can store state in them (the save dialog's file name is the document's
// name) and a dialog opens where the user left it.
class TFileDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString Filter;
    QString FileName;

    // Shows the dialog modally; true with FileName set to the chosen full path when the user
    // chose a file, false with nothing changed when the user cancelled.
    bool Execute(QWidget* parent);

protected:
    virtual bool saving() const = 0;

private:
    QString m_folder;
};

class TOpenDialog : public TFileDialog
{
    Q_OBJECT
public:
    using TFileDialog::TFileDialog;

protected:
    bool saving() const override { return false; }
};

class TSaveDialog : public TFileDialog
{
    Q_OBJECT
public:
    using TFileDialog::TFileDialog;

protected:
    bool saving() const override { return true; }
};

class TFontDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QFont Font;
    // The colour of Font, which QFont does not hold; the system's text colour at first.
    QColor FontColor = Qt::black;

    // True with Font and FontColor set to the chosen font when the user confirmed.
    bool Execute(QWidget* parent);
};
