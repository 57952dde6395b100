#pragma once
// Folder and file lists of the combining window. DirList shows the open folder with its
// parents above and its subfolders below; activating an entry opens it, and the "..."
// button picks a folder with the folder chooser. FileList lists the files of a folder that
// match a pattern, by name ignoring case.
#include <QListWidget>
#include <QString>

class QToolButton;

class DirList : public QListWidget {
    Q_OBJECT
public:
    explicit DirList(QWidget* parent = nullptr);
    QString path() const { return m_path; }
    // Opens the folder (the nearest existing parent when it does not exist); emits changed().
    void setPath(const QString& path);

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fill();
    QString m_path;
    QToolButton* m_choose = nullptr;
};

class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(const QString& pattern, QWidget* parent = nullptr);
    QString path() const { return m_path; }
    // A new folder empties the list and its selection until Refresh.
    void setPath(const QString& path);
    // Lists the folder again; the selection is kept by name when the file is still there.
    void Refresh();
    QString fileName(int index) const;
    QStringList fileNames() const;

private:
    QString m_path;
    QString m_pattern;
};
