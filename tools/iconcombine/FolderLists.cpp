/*
 * DirList builds its rows in fill() from m_path. First comes the chain from the root down to the
 * open folder, indented two spaces per level, then the subfolders one level deeper. Each row keeps
 * its full path under kPathRole, which activation and the chooser button feed back into setPath.
 * setPath turns an empty or missing path into an existing folder before filling and emitting
 * changed(). FileList only stores the folder in setPath and lists it in Refresh.
 */
#include "tools/iconcombine/FolderLists.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>

namespace {
// Row text is indented and shortened, so the full path is kept under this role.
constexpr int kPathRole = Qt::UserRole + 1;
}

DirList::DirList(QWidget* parent) : QListWidget(parent)
{
    m_choose = new QToolButton(this);
    m_choose->setText(QStringLiteral("..."));
    m_choose->setToolTip(QStringLiteral("Choose a folder"));
    m_choose->setObjectName(QStringLiteral("choose"));
    connect(m_choose, &QToolButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), m_path);
        if (!dir.isEmpty()) setPath(dir);
    });
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString p = item->data(kPathRole).toString();
        if (!p.isEmpty() && p != m_path) setPath(p);
    });
}

void DirList::setPath(const QString& path)
{
    // An empty path means the current folder; "/a/b/../c" becomes "/a/c".
    QString p = QDir::cleanPath(QFileInfo(path.isEmpty() ? QDir::currentPath() : path).absoluteFilePath());
    // Walk up by name: QDir::cdUp refuses to step into a parent that is missing too.
    while (!QFileInfo(p).isDir() && !QDir(p).isRoot()) {
        const QString up = QFileInfo(p).absolutePath();
        // absolutePath of a top path can be the path itself; stopping here keeps the loop from
        // spinning.
        if (up == p) break;
        p = up;
    }
    m_path = p;
    fill();
    emit changed();
}

void DirList::fill()
{
    clear();
    QStringList chain;
    QDir d(m_path);
    chain.prepend(d.absolutePath());
    while (!d.isRoot() && d.cdUp()) chain.prepend(d.absolutePath());
    int depth = 0;
    for (const QString& p : chain) {
        // A root shows its whole path with native separators, since its fileName is empty; other
        // folders show only their last name.
        const QString name = QDir(p).isRoot() ? QDir::toNativeSeparators(p) : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, p);
        item->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        ++depth;
    }
    // The open folder is the last chain row, so it becomes the selection.
    setCurrentRow(count() - 1);
    const QStringList subs =
        QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        // After the chain loop, depth equals the chain length. For /home/u the subfolders get
        // three levels, that is six spaces.
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + s, this);
        item->setData(kPathRole, QDir(m_path).filePath(s));
        item->setIcon(style()->standardIcon(QStyle::SP_DirClosedIcon));
    }
}

void DirList::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    const int side = 22;
    // Keeps the 22-pixel button in the bottom-right corner with a 2-pixel margin, moved left of
    // the vertical scroll bar while that is shown.
    m_choose->setGeometry(width() - side - 2 - (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0),
                          height() - side - 2, side, side);
}

FileList::FileList(const QString& pattern, QWidget* parent) : QListWidget(parent), m_pattern(pattern) {}

void FileList::setPath(const QString& path)
{
    // The same folder keeps the rows and selection; only a different one empties the list.
    if (path == m_path) return;
    m_path = path;
    clear();
}

void FileList::Refresh()
{
    // The selection is remembered by text, since clear() drops the items.
    const QString selected = currentItem() ? currentItem()->text() : QString();
    clear();
    if (m_path.isEmpty()) return;
    // The pattern matches regardless of case (no QDir::CaseSensitive).
    const QStringList names = QDir(m_path).entryList({m_pattern}, QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    addItems(names);
    if (!selected.isEmpty()) {
        // addItems appends to the emptied list in order, so an index in names is also the row.
        const int row = int(names.indexOf(selected));
        if (row >= 0) setCurrentRow(row);
    }
}

QString FileList::fileName(int index) const
{
    const QListWidgetItem* it = item(index);
    // An out-of-range index, such as -1 when nothing is selected, gives an empty name.
    return it ? it->text() : QString();
}

QStringList FileList::fileNames() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) out.append(item(i)->text());
    return out;
}
