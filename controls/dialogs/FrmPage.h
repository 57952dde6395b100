#pragma once
// Page-size dialog of File, New. Both sides are whole numbers in 1..512; the size last
// confirmed is remembered under the settings keys "Width" and "Height".
#include <QDialog>
#include <cstdint>

class CtlScroll;
class QPushButton;

class FrmPage : public QDialog {
    Q_OBJECT
public:
    explicit FrmPage(QWidget* parent = nullptr);

    // True when left by Cancel, the close box or Esc; False after an accepted OK.
    bool Cancel() const { return m_cancel; }
    int32_t pageWidth() const;
    int32_t pageHeight() const;

    CtlScroll* widthSlider() const { return m_scroll1; }
    CtlScroll* heightSlider() const { return m_scroll2; }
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
    bool m_cancel = false;
    float m_width = 0;
    float m_height = 0;
    CtlScroll* m_scroll1 = nullptr;
    CtlScroll* m_scroll2 = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
