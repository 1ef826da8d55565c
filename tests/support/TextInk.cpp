/*
 * Measures how dark a text draws by rendering it black on white and summing inverted grey values.
 * The two predicates compare that sum for a font against its bold or regular variant, each with a
 * fixed ratio.
 */
#include "TextInk.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace testsupport {

int textInk(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    // The image leaves a margin of one line height on each side and above and below, so glyphs
    // that overhang their advance still have their ink counted.
    QImage image(metrics.horizontalAdvance(text) + 2 * metrics.height(), 3 * metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
    }
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - qGray(image.pixel(x, y));
    }
    return ink;
}

bool drawsBold(const QFont &font, const QString &text)
{
    // Both fonts start from the same one and differ only in the bold flag; bold passes when its
    // ink exceeds 1.3 times the regular's, e.g. regular 1000 needs bold above 1300.
    QFont bold = font;
    bold.setBold(true);
    QFont regular = font;
    regular.setBold(false);
    // Emboldened strokes add about half again as much ink; a face that is
    // only wider adds none.
    return textInk(bold, text) * 10 > textInk(regular, text) * 13;
}

bool drawsRegular(const QFont &font, const QString &text)
{
    QFont regular = font;
    regular.setWeight(QFont::Normal);
    regular.setStyleName(QString());
    // Clearing the style name leaves the family's regular face; the font passes when it draws less
    // than 1.2 times that face's ink, e.g. under 1200 against 1000.
    return !font.bold() && textInk(font, text) * 10 < textInk(regular, text) * 12;
}

} // namespace testsupport
