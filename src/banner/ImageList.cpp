/*
 * Keeps pictures in the order they were added and hands them out by a 1-based number, giving a
 * null pixmap for any number outside 1 to Count.
 */
#include "banner/ImageList.h"

namespace vandria::banner {

ImageList::ImageList(QObject* parent) : QObject(parent) {}

void ImageList::Add(const QPixmap& picture) {
    pictures_.append(picture);
}

int ImageList::Count() const {
    return int(pictures_.size());
}

QPixmap ImageList::ListImage(int number) const {
    if (number < 1 || number > Count())
        return {};
    return pictures_.at(number - 1);
}

}  // namespace vandria::banner
