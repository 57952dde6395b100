// Another program on the clipboard, for the canvas end-to-end test.
//   clipboard_helper read   prints the clipboard's text and image ("text: ...", "image: WxH")
//   clipboard_helper put    puts a 7 x 5 opaque green image on it and keeps it for 8 seconds
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    if (mode == QLatin1String("read")) {
        QTimer::singleShot(500, &app, [&app] {
            const QMimeData* md = QApplication::clipboard()->mimeData();
            const QImage img = md ? qvariant_cast<QImage>(md->imageData()) : QImage();
            std::printf("text: %s\nimage: %dx%d\n", md ? qPrintable(md->text()) : "", img.width(), img.height());
            app.quit();
        });
    } else if (mode == QLatin1String("put")) {
        QImage img(7, 5, QImage::Format_ARGB32);
        img.fill(qRgba(0, 255, 0, 255));
        QApplication::clipboard()->setImage(img);
        QTimer::singleShot(8000, &app, &QApplication::quit);
    } else {
        std::fprintf(stderr, "usage: clipboard_helper read|put\n");
        return 2;
    }
    return app.exec();
}
