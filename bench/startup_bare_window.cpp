// The reference for the start-up measurement (bench/startup.sh): a bare Qt window that writes
// the system clock of its first paint to stderr ("bare painted <ms>") and stays up.
#include <QApplication>
#include <QDateTime>
#include <QWidget>
#include <cstdio>

namespace {
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_done) return;
        m_done = true;
        std::fprintf(stderr, "bare painted %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    }

private:
    bool m_done = false;
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow w;
    w.resize(500, 350);
    w.show();
    return app.exec();
}
