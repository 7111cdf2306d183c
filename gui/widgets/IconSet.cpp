// SPDX-License-Identifier: MIT
#include "gui/widgets/IconSet.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

#include "gui/core/LogModel.h"

namespace tolvar {
namespace {

// Every picture is drawn on a 16 x 16 grid and scaled to the size asked for.
using Drawing = std::function<void(QPainter&)>;

// Draws the program's log and button pictures in code instead of loading image files. Each picture
// is a function that paints on a 16-by-16 grid, and DrawnIconEngine scales that grid to the
// requested rectangle, so one drawing serves every size. LogDrawing maps a log icon number to its
// drawing, or to an empty function for an unknown number, which HasLogIcon and LogIconFor both
// test. ButtonIcon picks drawings for the buttons and reuses two of the log pictures. The helpers
// build pictures from shared parts such as a page, a folder, a disc, an arrow and a coloured
// badge.
class DrawnIconEngine : public QIconEngine {
 public:
  explicit DrawnIconEngine(Drawing draw) : draw_(std::move(draw)) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // Save and restore keep the transform, opacity and hints set here out of the caller's painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Translating and then scaling maps grid points into the rect: in a 32-pixel rect the grid
    // point (8, 8) lands 16 pixels right and down from the rect's corner.
    painter->scale(rect.width() / 16.0, rect.height() / 16.0);
    // Only the disabled mode changes the picture; the other modes and both states draw the same.
    if (mode == QIcon::Disabled)
      painter->setOpacity(0.35);
    draw_(*painter);
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    // The pixmap starts transparent, so only what the drawing paints shows.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }
  // The clone holds its own copy of the drawing function.
  QIconEngine* clone() const override { return new DrawnIconEngine(draw_); }

 private:
  Drawing draw_;
};

QIcon Drawn(Drawing draw) {
  return QIcon(new DrawnIconEngine(std::move(draw)));
}

// Outline grey shared by several pictures.
const QColor kOutline(70, 70, 70);

void Page(QPainter& p) {
  QPainterPath page;
  // Coordinates ending in .5 put 1-unit lines on pixel centres at 16 pixels. The path cuts the
  // top-right corner from (10, 1.5) to (13, 4.5), and the two lines below draw the fold.
  page.moveTo(3, 1.5);
  page.lineTo(10, 1.5);
  page.lineTo(13, 4.5);
  page.lineTo(13, 14.5);
  page.lineTo(3, 14.5);
  page.closeSubpath();
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::white);
  p.drawPath(page);
  p.drawLine(QPointF(10, 1.5), QPointF(10, 4.5));
  p.drawLine(QPointF(10, 4.5), QPointF(13, 4.5));
}

void LayoutFile(QPainter& p) {
  Page(p);
  p.setPen(QPen(QColor(40, 100, 200), 1.2));
  // Four text lines start at x = 5; the first, at y = 6.5, stops at 9 and the rest run to 11.
  for (double y : {6.5, 8.5, 10.5, 12.5})
    p.drawLine(QPointF(5, y), QPointF(y < 7 ? 9 : 11, y));
}

void Folder(QPainter& p, bool open) {
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(QColor(240, 200, 80));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(6, 3.5);
  back.lineTo(7.5, 5);
  back.lineTo(14.5, 5);
  back.lineTo(14.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(250, 220, 120));
  // The open folder's front leans right, its top edge reaching two units past the back. The closed
  // folder's front is a plain rectangle over the back's lower part.
  if (open) {
    QPolygonF front{{3.5, 7}, {15.5, 7}, {13.5, 13.5}, {1.5, 13.5}};
    p.drawPolygon(front);
  } else {
    p.drawRect(QRectF(1.5, 6.5, 13, 7));
  }
}

void Disc(QPainter& p) {
  // The light centre sits up and left of the disc's middle, which gives it a shine; the small
  // white circle below is the hole.
  QRadialGradient shine(QPointF(6, 6), 9);
  shine.setColorAt(0, QColor(250, 250, 255));
  shine.setColorAt(1, QColor(170, 180, 200));
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(shine);
  p.drawEllipse(QRectF(1, 1, 13, 13));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(5.8, 5.8, 3.4, 3.4));
}

void Arrow(QPainter& p, const QColor& color, bool down) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Both arrows sit in the lower-right corner, over whatever picture was drawn first. The down
  // arrow has its stem above the head, the up arrow below it.
  QPolygonF arrow = down ? QPolygonF{{11, 9}, {15.5, 9}, {13.25, 12}, {11, 9}}
                         : QPolygonF{{11, 12.5}, {15.5, 12.5}, {13.25, 9.5}, {11, 12.5}};
  p.drawPolygon(arrow);
  p.drawRect(down ? QRectF(12.3, 6, 1.9, 3.2) : QRectF(12.3, 12.3, 1.9, 3.2));
}

void Badge(QPainter& p, const QColor& fill, const std::function<void(QPainter&)>& mark) {
  p.setPen(QPen(fill.darker(140), 1));
  p.setBrush(fill);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  // The mark is drawn in white with a round 2-unit pen so a cross or bar reads on the coloured
  // disc; a mark may set its own pen, as the job picture does.
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  mark(p);
}

void Glyph(QPainter& p, const QString& text) {
  QFont font = p.font();
  font.setBold(true);
  // The pixel size is in grid units, so the letter scales with the icon like the lines do.
  font.setPixelSize(11);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, text);
}

void TreeLines(QPainter& p, bool end) {
  p.setPen(QPen(QColor(130, 130, 130), 1.2));
  // For the last item the vertical line stops at the branch; otherwise it runs on to the bottom.
  p.drawLine(QPointF(6.5, 0), QPointF(6.5, end ? 8.5 : 16));
  p.drawLine(QPointF(6.5, 8.5), QPointF(13, 8.5));
}

void Terminal(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(35, 35, 40));
  p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
  p.setPen(QPen(QColor(90, 220, 90), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF{{4, 6}, {6.5, 8}, {4, 10}});
  p.drawLine(QPointF(8, 10.5), QPointF(11.5, 10.5));
}

void Wand(QPainter& p) {
  p.setPen(QPen(QColor(90, 60, 130), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(2.5, 13.5), QPointF(9.5, 6.5));
  p.setPen(QPen(QColor(200, 150, 0), 0.8));
  p.setBrush(QColor(255, 215, 40));
  QPolygonF star;
  // Ten points alternate between radius 4.2 and radius 1.8, 36 degrees apart and starting straight
  // up, making a five-pointed star centred at (11.5, 4.5).
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? 4.2 : 1.8;
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    star << QPointF(11.5 + r * std::cos(a), 4.5 + r * std::sin(a));
  }
  p.drawPolygon(star);
}

void Console(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(60, 64, 70));
  p.drawRoundedRect(QRectF(1.5, 4.5, 13, 8), 2, 2);
  p.setBrush(QColor(110, 200, 60));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(6, 6.5, 4, 4));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(11.5, 7.8, 2, 1.2));
}

Drawing LogDrawing(int icon) {
  switch (icon) {
    case kIconLayoutFile:
      // Plain drawing functions convert to Drawing just as the lambdas do.
      return LayoutFile;
    case kIconLayoutFileNew:
      return [](QPainter& p) {
        LayoutFile(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 70));
        p.drawEllipse(QRectF(9.5, 9.5, 6, 6));
      };
    case kIconFolder:
      return [](QPainter& p) { Folder(p, false); };
    case kIconXbe:
      return [](QPainter& p) {
        Page(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 70));
        p.drawPolygon(QPolygonF{{6, 6}, {11, 9}, {6, 12}});
      };
    case kIconSearch:
      return [](QPainter& p) {
        p.setPen(QPen(kOutline, 1.6));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setPen(QPen(kOutline, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
      };
    case kIconPatchError:
      return [](QPainter& p) {
        p.setPen(QPen(QColor(150, 90, 0), 1));
        p.setBrush(QColor(240, 180, 30));
        p.drawPolygon(QPolygonF{{8, 1.5}, {14.5, 14}, {1.5, 14}});
        p.setPen(QPen(Qt::black, 1.6));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
        p.drawPoint(QPointF(8, 12.2));
      };
    case kIconImageWrite:
      return [](QPainter& p) {
        Disc(p);
        Arrow(p, QColor(200, 40, 40), true);
      };
    case kIconImageRead:
      return [](QPainter& p) {
        Disc(p);
        Arrow(p, QColor(30, 110, 210), false);
      };
    case kIconBatchFile:
      return Terminal;
    case kIconQuestion:
      return [](QPainter& p) {
        Badge(p, QColor(40, 110, 210), [](QPainter& q) { Glyph(q, QStringLiteral("?")); });
      };
    case kIconInformation:
      return [](QPainter& p) {
        Badge(p, QColor(230, 160, 20), [](QPainter& q) { Glyph(q, QStringLiteral("i")); });
      };
    case kIconError:
      return [](QPainter& p) {
        Badge(p, QColor(205, 40, 40), [](QPainter& q) {
          q.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
          q.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        });
      };
    case kIconCancelled:
      return [](QPainter& p) {
        Badge(p, QColor(130, 130, 130),
              [](QPainter& q) { q.drawLine(QPointF(4.8, 8), QPointF(11.2, 8)); });
      };
    case kIconTreeBranch:
      return [](QPainter& p) { TreeLines(p, false); };
    case kIconTreeEnd:
      return [](QPainter& p) { TreeLines(p, true); };
    case kIconJob:
      return [](QPainter& p) {
        Badge(p, QColor(40, 150, 70), [](QPainter& q) {
          q.setPen(Qt::NoPen);
          q.drawPolygon(QPolygonF{{6.2, 4.8}, {11.4, 8}, {6.2, 11.2}});
        });
      };
    // Unknown numbers give an empty function, which HasLogIcon reports as false and LogIconFor
    // turns into a null icon.
    default:
      return {};
  }
}

}  // namespace

bool HasLogIcon(int icon) {
  return static_cast<bool>(LogDrawing(icon));
}

QIcon LogIconFor(int icon) {
  Drawing draw = LogDrawing(icon);
  return draw ? Drawn(std::move(draw)) : QIcon();
}

QIcon ButtonIcon(ButtonPicture picture) {
  switch (picture) {
    case ButtonPicture::kProgram:
      return Drawn([](QPainter& p) {
        Disc(p);
        p.setPen(QPen(QColor(40, 150, 70), 1.3));
        p.setBrush(Qt::NoBrush);
        // drawArc takes angles in sixteenths of a degree. Two 120-degree arcs, from 30 and from
        // 210 degrees, leave gaps on the left and right.
        p.drawArc(QRectF(3, 3, 9, 9), 30 * 16, 120 * 16);
        p.drawArc(QRectF(3, 3, 9, 9), 210 * 16, 120 * 16);
      });
    case ButtonPicture::kGetLayouts:
      return Drawn([](QPainter& p) {
        LayoutFile(p);
        Arrow(p, QColor(40, 150, 70), true);
      });
    case ButtonPicture::kWizard:
      return Drawn(Wand);
    case ButtonPicture::kXbox:
      return Drawn(Console);
    case ButtonPicture::kBrowseFolder:
      return Drawn([](QPainter& p) { Folder(p, true); });
    case ButtonPicture::kMakeISO:
      // The image buttons reuse the log's image-write and image-read pictures.
      return LogIconFor(kIconImageWrite);
    case ButtonPicture::kExtractISO:
      return LogIconFor(kIconImageRead);
  }
  // Reached only for a value outside the enum's named ones.
  return {};
}

}  // namespace tolvar
