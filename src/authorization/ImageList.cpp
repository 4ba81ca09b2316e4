/*
 * Keeps pictures with their tags in the order they were added and hands them back by a 1-based
 * number.
 */
#include "authorization/ImageList.h"

namespace vandria::authorization {

ImageList::ImageList(QObject* parent) : QObject(parent) {}

void ImageList::Add(const QIcon& picture, const QString& tag) {
    // The new picture's number is the new Count(), so after Clear the numbering starts again at 1.
    images_.append({picture, tag});
}

void ImageList::Clear() {
    images_.clear();
}

QString ImageList::Tag(int number) const {
    return number >= 1 && number <= Count() ? images_[number - 1].tag : QString();
}

QIcon ImageList::Picture(int number) const {
    return number >= 1 && number <= Count() ? images_[number - 1].picture : QIcon();
}

}  // namespace vandria::authorization
