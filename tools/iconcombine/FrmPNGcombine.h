#pragma once
// The batch window of the combining tool: base, element and output folders, the offsets,
// the mode and the light effect, the previews, and the buttons that preview, combine and
// rewrite. The batches themselves are IconBatch's; this window wires the controls to them.
#include "tools/iconcombine/IconBatch.h"

#include <QString>
#include <QWidget>

class DirList;
class FileList;
class PNGread;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

class FrmPNGcombine : public QWidget {
    Q_OBJECT
public:
    // The three folders the lists open at.
    FrmPNGcombine(const QString& baseFolder, const QString& elementFolder, const QString& outputFolder,
                  QWidget* parent = nullptr);

    int16_t CombineMode() const { return m_combineMode; }
    PNGread* pngRead() const { return PNGread1; }
    // The result of the last combine or rewrite.
    const iconcombine::BatchResult& lastBatch() const { return m_lastBatch; }

    void Command1_Click();  // combine every base icon
    void Command2_Click();  // rewrite every base icon
    void Command3_Click();
    void Command4_Click();  // preview
    void Command5_Click();  // reset the element offset
    void Command7_Click();  // step the element list

private:
    void Form_Load(const QString& baseFolder, const QString& elementFolder, const QString& outputFolder);
    void Dir1_Change();
    void Dir2_Change();
    void Option1_Click(int Index);
    void HScroll1_Change();
    void HScroll2_Change();
    void HScroll3_Change();

    void sendOffsets();
    void readCurrentIcons();
    QString elementPath() const;
    int16_t baseStyle() const;
    void report(const iconcombine::BatchResult& r);

    DirList* Dir1;
    FileList* File1;
    DirList* Dir2;
    FileList* File2;
    DirList* Dir3;
    QRadioButton* Option1_0;
    QRadioButton* Option1_1;
    QCheckBox* Check1;
    PNGread* PNGread1;
    QScrollBar* HScroll1;
    QLabel* Label1;
    QScrollBar* HScroll2;
    QScrollBar* HScroll3;
    QPushButton* Command4;
    QPushButton* Command3;
    QPushButton* Command7;
    QPushButton* Command5;
    QPushButton* Command2;
    QPushButton* Command1;
    QPushButton* Command6;

    int16_t m_combineMode = iconcombine::ModeFront;
    iconcombine::BatchResult m_lastBatch;
};
