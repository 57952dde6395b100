#pragma once
// "Choose Icon Format": shows the frames of an icon file and hands back the one chosen.
#include <QDialog>
#include <QImage>

class CtlIconLoad;
class QPushButton;

class FormIcon : public QDialog {
    Q_OBJECT
public:
    explicit FormIcon(QWidget* parent = nullptr);

    // A copy of the chosen frame after OK or a double click; otherwise as it was.
    QImage SelectedImage;
    // True when left by Cancel, the close box or Esc; False after OK or a double click.
    bool Cancel() const { return m_cancel; }
    // Loads the icon file into the strip with no frame chosen yet. A file without a frame to
    // offer shows "Invalid File" and gives false; showing the dialog then ends it at once,
    // as Cancel.
    bool OpenFile(const QString& iPath);

    CtlIconLoad* iconLoad() const { return m_iconLoad; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_cancel = false;
    bool m_invalid = false;
    CtlIconLoad* m_iconLoad = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
