#pragma once
// The save-changes question: Yes, No or Cancel before a modified document is dropped.
#include <QDialog>
#include <cstdint>

class CtlCaptions;
class CtlImageStore;
class QPushButton;

class FrmPrompt : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrompt(QWidget* parent = nullptr);

    // 2 Yes, 1 No, 0 Cancel (also the close box and Esc); 0 again at every showing.
    int16_t Value() const { return m_value; }

    static QString questionText();
    static QString explanationText();

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* NoButton() const { return m_no; }
    QPushButton* CancelButton() const { return m_cancel; }
    CtlCaptions* questionStrip() const { return m_question; }
    CtlCaptions* explanationStrip() const { return m_explanation; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void answer(int16_t value);

    int16_t m_value = 0;
    CtlImageStore* m_imageStore = nullptr;  // the 38 x 38 warning image
    QPushButton* m_ok = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_cancel = nullptr;
    CtlCaptions* m_question = nullptr;
    CtlCaptions* m_explanation = nullptr;
};
