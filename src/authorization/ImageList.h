#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

namespace vandria::authorization {

// A list of pictures, each with a tag naming it, reached by a 1-based number:
// what a tree's nodes refer to by their image number (0 meaning no picture).
class ImageList final : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);

    void Add(const QIcon& picture, const QString& tag);
    void Clear();
    int Count() const { return static_cast<int>(images_.size()); }
    // The tag and the picture of image `number` (1 to Count()); empty outside that range.
    QString Tag(int number) const;
    QIcon Picture(int number) const;

private:
    struct Image {
        QIcon picture;
        QString tag;
    };
    QList<Image> images_;
};

}  // namespace vandria::authorization
