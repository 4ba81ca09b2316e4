/*
 * Draws the menu tree's pictures in code rather than loading them from files. A fixed table pairs
 * each image name with a symbol and a tile colour. DrawIcon paints a rounded tile in that colour
 * and has DrawGlyph draw the symbol in white on top of it. LoadMenuIcons then adds each finished
 * icon to an ImageList under its name, in table order. DrawGlyph works on a 16-unit grid, and
 * DrawIcon scales the painter so the same coordinates fill both the 16- and 32-pixel images.
 * Nothing is cached, so each call draws every tile again.
 */
#include "authorization/MenuIcons.h"

#include "authorization/ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <cmath>

namespace vandria::authorization {

namespace {

// The symbols DrawGlyph can draw; several table entries share one, such as the four Person entries
// and the three Box entries.
enum class Glyph {
    Folder,
    Clipboard,
    Wrench,
    Factory,
    Cart,
    Banknote,
    PriceTag,
    Box,
    Book,
    Monitor,
    Sliders,
    Document,
    Magnifier,
    BarChart,
    Gear,
    Person,
    Bank,
    Bubble,
};

// One table row: the name the icon is added under, the symbol drawn on the tile, and the tile
// colour, which DrawIcon reads with QColor::fromRgba so the top byte is the alpha.
struct MenuPicture {
    const char* tag;
    Glyph glyph;
    QRgb colour;
};

// One picture per image name of the suite's menu; the modules keep the colours
// the suite's users know them by.
constexpr std::array kIcons = {
    MenuPicture{"ARCHIVOS", Glyph::Folder, 0xffc98a1b},
    MenuPicture{"PRESUPUESTOS", Glyph::Clipboard, 0xff7b5ea7},
    MenuPicture{"ORDENES", Glyph::Wrench, 0xff5f6b7a},
    MenuPicture{"PRODUCCION", Glyph::Factory, 0xff8d5b3c},
    MenuPicture{"COMPRAS", Glyph::Cart, 0xff2f7d5b},
    MenuPicture{"ORDENCOMPRA", Glyph::Cart, 0xff3c8f74},
    MenuPicture{"ORDENPAGO", Glyph::Banknote, 0xff2c7a8c},
    MenuPicture{"VENTAS", Glyph::PriceTag, 0xffc0392b},
    MenuPicture{"CAJA", Glyph::Banknote, 0xff1e8449},
    MenuPicture{"STOCK", Glyph::Box, 0xffb9770e},
    MenuPicture{"CONTABILIDAD", Glyph::Book, 0xff34495e},
    MenuPicture{"SISTEMA", Glyph::Monitor, 0xff566573},
    MenuPicture{"UTILIDADES", Glyph::Sliders, 0xff707b7c},
    MenuPicture{"COMPROBANTES", Glyph::Document, 0xff2e6da4},
    MenuPicture{"CONSULTAS", Glyph::Magnifier, 0xff16a085},
    MenuPicture{"INFORMES", Glyph::BarChart, 0xff8e44ad},
    MenuPicture{"PROCESOS", Glyph::Gear, 0xff5d6d7e},
    MenuPicture{"ARTICULOS", Glyph::Box, 0xffd35400},
    MenuPicture{"PROVEEDORES", Glyph::Person, 0xff27ae60},
    MenuPicture{"CLIENTES", Glyph::Person, 0xffca6f1e},
    MenuPicture{"VENDEDORES", Glyph::Person, 0xffc0392b},
    MenuPicture{"USUARIOS", Glyph::Person, 0xff2e86c1},
    MenuPicture{"FACTURAS", Glyph::Document, 0xff2874a6},
    MenuPicture{"BANCOS", Glyph::Bank, 0xff117a65},
    MenuPicture{"DEPOSITOS", Glyph::Box, 0xffa04000},
    MenuPicture{"CUENTAS", Glyph::Book, 0xff283747},
    MenuPicture{"TELEVENTAS", Glyph::Bubble, 0xff6c3483},
};

// Draws a symbol in white on a 16 x 16 grid.
void DrawGlyph(QPainter& p, Glyph glyph) {
    // The pen width is in grid units, because the painter is already scaled when this runs: 1.3
    // units become 1.3 pixels on the 16-pixel image and 2.6 on the 32-pixel one.
    const QColor white(Qt::white);
    QPen pen(white, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Shapes stay hollow unless a case sets the white brush. A brush set in one case cannot carry
    // over to the next icon, because DrawIcon makes a new painter for each pixmap.
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case Glyph::Folder: {
            QPainterPath path;
            path.moveTo(3, 5);
            path.lineTo(6.5, 5);
            path.lineTo(7.5, 6.2);
            path.lineTo(13, 6.2);
            path.lineTo(13, 12);
            path.lineTo(3, 12);
            path.closeSubpath();
            // Fill and pen are the same white, so the closed outline becomes one solid shape.
            p.setBrush(white);
            p.drawPath(path);
            break;
        }
        case Glyph::Clipboard:
            p.drawRect(QRectF(4, 3.5, 8, 10));
            p.setBrush(white);
            // The filled clip is drawn after the board outline and spans y 2.5 to 4.5, so it
            // covers the board's top edge at 3.5.
            p.drawRect(QRectF(6, 2.5, 4, 2));
            for (double y : {7.0, 9.0, 11.0})
                p.drawLine(QPointF(6, y), QPointF(10, y));
            break;
        case Glyph::Wrench:
            // QPainter::setPen keeps a copy of the pen, so widening the local pen only takes
            // effect once it is set again.
            pen.setWidthF(2.2);
            p.setPen(pen);
            p.drawLine(QPointF(4, 12), QPointF(8.8, 7.2));
            pen.setWidthF(1.6);
            p.setPen(pen);
            // Arc angles are in sixteenths of a degree: the arc starts at -30 degrees and spans
            // 260, which leaves a 100-degree opening in the ring.
            p.drawArc(QRectF(8, 3, 5, 5), -30 * 16, 260 * 16);
            break;
        case Glyph::Factory: {
            QPainterPath path;
            path.moveTo(2.5, 13);
            path.lineTo(2.5, 7.5);
            path.lineTo(6, 9.5);
            path.lineTo(6, 7.5);
            path.lineTo(9.5, 9.5);
            path.lineTo(9.5, 3.5);
            path.lineTo(13.5, 3.5);
            path.lineTo(13.5, 13);
            path.closeSubpath();
            p.setBrush(white);
            p.drawPath(path);
            break;
        }
        case Glyph::Cart: {
            QPainterPath path;
            path.moveTo(2.5, 4);
            path.lineTo(4.5, 4);
            path.lineTo(6, 10);
            path.lineTo(12, 10);
            path.lineTo(13, 6);
            path.lineTo(5, 6);
            // The path is left open and drawn before the brush turns white, so the basket stays an
            // unfilled line. Only the two wheels drawn after it are filled.
            p.drawPath(path);
            p.setBrush(white);
            p.drawEllipse(QPointF(6.5, 12.3), 1, 1);
            p.drawEllipse(QPointF(11.5, 12.3), 1, 1);
            break;
        }
        case Glyph::Banknote:
            p.drawRect(QRectF(2.5, 5, 11, 6));
            p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
            break;
        case Glyph::PriceTag: {
            QPainterPath path;
            path.moveTo(3, 3);
            path.lineTo(8.5, 3);
            path.lineTo(13.2, 7.7);
            path.lineTo(8.7, 12.2);
            path.lineTo(3, 6.5);
            path.closeSubpath();
            path.addEllipse(QPointF(5.6, 5.6), 1, 1);
            // With odd-even filling, the small circle inside the tag outline is painted as a hole
            // rather than filled over.
            path.setFillRule(Qt::OddEvenFill);
            p.setBrush(white);
            p.drawPath(path);
            break;
        }
        case Glyph::Box:
            p.drawRect(QRectF(3, 6.5, 10, 6.5));
            p.drawLine(QPointF(3, 6.5), QPointF(5, 3.5));
            p.drawLine(QPointF(5, 3.5), QPointF(11, 3.5));
            p.drawLine(QPointF(11, 3.5), QPointF(13, 6.5));
            p.drawLine(QPointF(8, 6.5), QPointF(8, 9.5));
            break;
        case Glyph::Book:
            p.drawRect(QRectF(4, 3, 8.5, 10));
            p.drawLine(QPointF(6, 3), QPointF(6, 13));
            p.drawLine(QPointF(8, 6), QPointF(11, 6));
            p.drawLine(QPointF(8, 8.5), QPointF(11, 8.5));
            break;
        case Glyph::Monitor:
            p.drawRect(QRectF(2.5, 3.5, 11, 7.5));
            p.drawLine(QPointF(8, 11), QPointF(8, 12.8));
            p.drawLine(QPointF(5.5, 12.8), QPointF(10.5, 12.8));
            break;
        case Glyph::Sliders:
            for (double y : {4.5, 8.0, 11.5})
                p.drawLine(QPointF(3, y), QPointF(13, y));
            p.setBrush(white);
            p.drawEllipse(QPointF(10, 4.5), 1.4, 1.4);
            p.drawEllipse(QPointF(6, 8), 1.4, 1.4);
            p.drawEllipse(QPointF(9, 11.5), 1.4, 1.4);
            break;
        case Glyph::Document: {
            QPainterPath path;
            path.moveTo(4, 2.5);
            path.lineTo(10, 2.5);
            path.lineTo(12.5, 5);
            path.lineTo(12.5, 13.5);
            path.lineTo(4, 13.5);
            path.closeSubpath();
            p.drawPath(path);
            for (double y : {7.0, 9.0, 11.0})
                p.drawLine(QPointF(6, y), QPointF(10.5, y));
            break;
        }
        case Glyph::Magnifier:
            p.drawEllipse(QPointF(7, 7), 3.5, 3.5);
            pen.setWidthF(2.2);
            p.setPen(pen);
            p.drawLine(QPointF(9.8, 9.8), QPointF(12.8, 12.8));
            break;
        case Glyph::BarChart:
            // With no pen, the bars keep their exact 2.2-unit width without a stroke around them.
            // All three end at y 13 (9+4, 6+7, 3.5+9.5), so they share one baseline.
            p.setPen(Qt::NoPen);
            p.setBrush(white);
            p.drawRect(QRectF(3.5, 9, 2.2, 4));
            p.drawRect(QRectF(7, 6, 2.2, 7));
            p.drawRect(QRectF(10.5, 3.5, 2.2, 9.5));
            break;
        case Glyph::Gear: {
            pen.setWidthF(1.6);
            p.setPen(pen);
            p.drawEllipse(QPointF(8, 8), 3.2, 3.2);
            // Eight teeth at 45-degree steps, each a radial stroke from radius 4.2 to 5.6, outside
            // the ring of radius 3.2. For example, i = 0 draws from (12.2, 8) to (13.6, 8).
            for (int i = 0; i < 8; ++i) {
                const double angle = i * M_PI / 4;
                p.drawLine(QPointF(8 + 4.2 * std::cos(angle), 8 + 4.2 * std::sin(angle)),
                           QPointF(8 + 5.6 * std::cos(angle), 8 + 5.6 * std::sin(angle)));
            }
            break;
        }
        case Glyph::Person: {
            // Head and body are drawn as fill only. The cubic runs from (3.2, 13.3) to (12.8,
            // 13.3) with both control points at y 9.2, making the shoulder curve, and closeSubpath
            // returns along the bottom edge.
            p.setPen(Qt::NoPen);
            p.setBrush(white);
            p.drawEllipse(QPointF(8, 5.3), 2.4, 2.4);
            QPainterPath body;
            body.moveTo(3.2, 13.3);
            body.cubicTo(3.2, 9.2, 12.8, 9.2, 12.8, 13.3);
            body.closeSubpath();
            p.drawPath(body);
            break;
        }
        case Glyph::Bank: {
            QPainterPath roof;
            roof.moveTo(2.5, 6);
            roof.lineTo(8, 2.7);
            roof.lineTo(13.5, 6);
            roof.closeSubpath();
            // Only the roof triangle uses the white brush; the columns and the base are lines,
            // which the brush does not affect.
            p.setBrush(white);
            p.drawPath(roof);
            for (double x : {4.5, 8.0, 11.5})
                p.drawLine(QPointF(x, 7.5), QPointF(x, 11));
            p.drawLine(QPointF(2.5, 12.8), QPointF(13.5, 12.8));
            break;
        }
        case Glyph::Bubble: {
            QPainterPath path;
            path.addRoundedRect(QRectF(2.5, 3, 11, 7.5), 2, 2);
            p.drawPath(path);
            // The tail is two strokes from the bubble's bottom edge at y 10.5, meeting at (4.5,
            // 13) below it.
            p.drawLine(QPointF(5.5, 10.5), QPointF(4.5, 13));
            p.drawLine(QPointF(4.5, 13), QPointF(8, 10.5));
            break;
        }
    }
}

// Both sizes go into one QIcon, so Qt can pick the pixmap nearest the size it is shown at instead
// of scaling a single image.
QIcon DrawIcon(const MenuPicture& picture) {
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // A new QPixmap has undefined contents. Filling it first keeps the corners outside the
        // rounded tile transparent.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The scale factor is 1 for the 16-pixel image and 2 for the 32-pixel one, so every grid
        // coordinate maps onto both.
        p.scale(size / 16.0, size / 16.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(picture.colour));
        // The tile is inset by half a unit on each side (15 units wide), so its antialiased
        // rounded edge is not cut off at the pixmap border.
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3.2, 3.2);
        DrawGlyph(p, picture.glyph);
        // The painter must finish with the pixmap before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

// Adds every table entry, in table order, with its name converted from Latin-1. Repeated calls
// draw and add the whole set again.
void LoadMenuIcons(ImageList& images) {
    for (const MenuPicture& picture : kIcons)
        images.Add(DrawIcon(picture), QString::fromLatin1(picture.tag));
}

}  // namespace vandria::authorization
