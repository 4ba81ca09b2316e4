#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>

namespace vandria::banner {

// An ordered set of pictures reached by a 1-based number, as the banner's
// animation counts its frames.
class ImageList final : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);

    void Add(const QPixmap& picture);
    int Count() const;
    // The picture numbered `number` (1 to Count()); a null pixmap outside that range.
    QPixmap ListImage(int number) const;

private:
    QList<QPixmap> pictures_;
};

}  // namespace vandria::banner
