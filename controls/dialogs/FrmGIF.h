#pragma once
// "GIF Transparency Optimizer": picks the alpha threshold of a GIF export while showing
// the page unchanged and as the GIF will show it, both over a light checkerboard. The
// threshold is kept in the settings ("Optimize"); the default is 130, the cap 200.
#include "imaging/DIBSave.h"

#include <QDialog>
#include <QImage>
#include <cstdint>

class CtlScroll;
class QPushButton;

class FrmGIF : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kDefaultThreshold = 130;
    static constexpr int32_t kMaxThreshold = 200;

    explicit FrmGIF(QWidget* parent = nullptr);
    ~FrmGIF() override;

    // The buffer to preview: the caller's own, only read, and it must outlive the showing.
    void setOriginalImage(DIBSave* oImg) { m_original = oImg; }
    // True when left by Cancel, the close box or Esc; False after OK.
    bool Cancel() const { return m_cancel; }
    int32_t OptimizeValue() const { return m_optimizeValue; }

    CtlScroll* slider() const { return m_scroll1; }
    QWidget* originalPic() const;
    QWidget* objectPic() const;
    // What the two preview boxes hold.
    const QImage& originalSurface() const;
    const QImage& objectSurface() const;
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void accept() override;
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    class Preview;
    DIBSave& original();
    void sliderChanged();
    void DrawOriginal();
    void DrawOptimized();
    void DrawCheckerboard(QPainter& g) const;

    DIBSave* m_original = nullptr;
    DIBSave m_ownBuffer;  // stands in when no buffer was given
    bool m_cancel = false;
    int32_t m_optimizeValue = 0;
    CtlScroll* m_scroll1 = nullptr;
    Preview* m_originalPic = nullptr;
    Preview* m_objectPic = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
