#pragma once
// A minimal layer list with the members the main window uses, until the real layer list
// control joins the controls library; mForm reaches it only through the alias in mForm.h.
#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

namespace standin {

// Layer list: a thumbnail row per layer, the top layer first.
class CtlLayers : public QWidget {
    Q_OBJECT
public:
    explicit CtlLayers(QWidget* parent);
    void Clean();
    void LoadImage(const QImage& img, int width, int height, float opacity = 1.0f, bool isVisible = true);
    void UpdateImage(const QImage& img, int width, int height, int index, float opacity = 1.0f, bool isVisible = true);
    int SelectedIndex() const { return m_selected; }
    void setSelectedIndex(int i) { m_selected = i; }
    void DrawLayers() {}
    void RefreshDraw() { update(); }
    int RowCount() const { return int(m_rows.size()); }
    float RowOpacity(int i) const { return i >= 0 && i < RowCount() ? m_rows[size_t(i)].opacity : 0.0f; }
signals:
    void MouseDown(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    struct Row {
        QImage image;
        int w, h;
        float opacity;
        bool visible;
    };
    std::vector<Row> m_rows;
    int m_selected = -1;
};

}  // namespace standin
