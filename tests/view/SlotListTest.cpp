#include "view/SlotList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QtMath>

#include "commands/EditorState.h"
#include "pictures/ImageConversion.h"
#include "tests/desktop/ModalDialogDriver.h"
#include "tests/view/DropAt.h"
#include "view/ColourDialog.h"

namespace tavmiro {
namespace {

constexpr Colour kRed = Rgb(0xE0, 0x10, 0x10);
constexpr Colour kGreen = Rgb(0x10, 0xC0, 0x20);
constexpr Colour kBlue = Rgb(0x20, 0x30, 0xD0);

// Two icons (left half red, right half transparent) and three captions: the last row has no icon.
EditorState SmallState() {
  EditorState state;
  for (int image = 0; image < 2; ++image) {
    Image icon;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool opaque = x < 8;
        icon.pixels.push_back(opaque ? kRed : colours::kBlack);
        icon.mask.push_back(opaque ? 0 : 1);
      }
    }
    state.ImageList1.AddImage(icon);
  }
  state.ListBox1.Assign({"\x90\x56\x8B\x4B\x8D\xEC\x90\xAC", "Open", "Plain"});
  return state;
}

class SlotListTest : public ::testing::Test {
 protected:
  SlotListTest() : state_(SmallState()), list_(state_.ImageList1, state_.ListBox1) {
    list_.resize(175, 200);
    list_.SetBackgroundColour(kGreen);
    list_.show();
  }
  QImage Grab() { return list_.viewport()->grab().toImage(); }
  static Colour At(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }
  // True when some pixel of the area differs from the colour.
  static bool HasOtherThan(const QImage& image, const QRect& area, Colour colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (At(image, x, y) != colour) return true;
    return false;
  }

  EditorState state_;
  SlotList list_;
};

TEST_F(SlotListTest, DrawsTheIconAtTopPlusTwoThroughItsMaskAndTheCaptionFromLeftPlusTwenty) {
  const QImage image = Grab();
  const QRect row = list_.RowRect(0);
  ASSERT_EQ(row.height(), 20);
  const int left = row.left(), top = row.top();
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(At(image, left + x, top), kGreen);
    EXPECT_EQ(At(image, left + x, top + 1), kGreen);
    for (int y = 0; y < 16; ++y) {
      EXPECT_EQ(At(image, left + x, top + 2 + y), x < 8 ? kRed : kGreen) << x << "," << y;
    }
    EXPECT_EQ(At(image, left + x, top + 18), kGreen);
  }
  EXPECT_FALSE(HasOtherThan(image, QRect(left + 16, top, 4, 20), kGreen));
  EXPECT_FALSE(HasOtherThan(image, QRect(left + 20, top, 40, 4), kGreen));
  EXPECT_TRUE(HasOtherThan(image, QRect(left + 20, top + 4, 60, 16), kGreen));
}

TEST_F(SlotListTest, ARowWithoutAnImageShowsOnlyItsCaption) {
  const QImage image = Grab();
  const QRect row = list_.RowRect(2);
  EXPECT_FALSE(HasOtherThan(image, QRect(row.left(), row.top(), 20, 20), kGreen));
  EXPECT_TRUE(HasOtherThan(image, QRect(row.left() + 20, row.top() + 4, 60, 16), kGreen));
}

TEST_F(SlotListTest, ASelectedRowIsDrawnInTheHighlightColourBehindTheTransparentIcon) {
  list_.SelectSlot(0);
  const QImage image = Grab();
  const QRect row = list_.RowRect(0);
  const Colour highlight = ResolveColour(colours::kHighlight);
  EXPECT_EQ(At(image, row.left() + 12, row.top() + 10), highlight);
  EXPECT_EQ(At(image, row.left() + 3, row.top() + 10), kRed);
  EXPECT_EQ(At(image, row.left() + 17, row.top() + 1), highlight);
  EXPECT_EQ(At(image, row.right() - 1, row.top() + 1), highlight);
  // The other rows keep the background.
  EXPECT_EQ(At(image, list_.RowRect(1).left() + 12, list_.RowRect(1).top() + 10), kGreen);
}

TEST_F(SlotListTest, ANewBackgroundColourRepaintsEveryRow) {
  list_.SetBackgroundColour(kBlue);
  const QImage image = Grab();
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(At(image, list_.RowRect(row).left() + 17, list_.RowRect(row).top() + 1), kBlue);
  }
  EXPECT_EQ(At(image, 5, image.height() - 2), kBlue);  // below the last row
}

TEST_F(SlotListTest, RowsFollowTheCaptionsNotTheImages) {
  EXPECT_EQ(list_.model()->rowCount(), 3);
  state_.ListBox1.Assign({"only"});  // two images, one caption: image 1 is never shown
  list_.Refresh();
  EXPECT_EQ(list_.model()->rowCount(), 1);
}

// The window opens its context menu from customContextMenuRequested; the menu's commands act on
// the selected row, so the right button must have chosen the row by the time the signal comes.
TEST_F(SlotListTest, TheRightButtonSelectsTheRowUnderThePointerBeforeTheMenuOpens) {
  EXPECT_EQ(list_.SelectedSlot(), -1);
  list_.setContextMenuPolicy(Qt::CustomContextMenu);
  std::vector<int> selectedWhenAsked;
  QObject::connect(&list_, &QWidget::customContextMenuRequested,
                   [&] { selectedWhenAsked.push_back(list_.SelectedSlot()); });
  // Through the window, as the platform delivers a click: press, the menu request, release.
  const auto rightClick = [&](const QPoint& inViewport) {
    QTest::mouseClick(list_.windowHandle(), Qt::RightButton, {},
                      list_.viewport()->mapTo(&list_, inViewport));
  };

  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, list_.RowRect(1).center());
  EXPECT_EQ(list_.SelectedSlot(), 1);
  rightClick(list_.RowRect(2).center());
  EXPECT_EQ(list_.SelectedSlot(), 2);
  rightClick(QPoint(5, 190));  // below the last row
  EXPECT_EQ(list_.SelectedSlot(), 2);
  rightClick(list_.RowRect(0).center());
  EXPECT_EQ(list_.SelectedSlot(), 0);
  EXPECT_EQ(selectedWhenAsked, (std::vector<int>{2, 2, 0}));
}

// Ctrl+C is the window's (it copies the icon): the list neither copies its caption text nor
// keeps the key from reaching the window.
TEST_F(SlotListTest, CtrlCInTheListLeavesTheClipboardAloneAndPassesTheKeyOn) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("the user's own text"));
  list_.SelectSlot(1);

  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  ASSERT_TRUE(copy.matches(QKeySequence::Copy));
  QApplication::sendEvent(&list_, &copy);
  EXPECT_FALSE(copy.isAccepted());
  QTest::keyClick(&list_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), QStringLiteral("the user's own text"));

  // Other keys still move through the rows.
  QTest::keyClick(&list_, Qt::Key_Down);
  EXPECT_EQ(list_.SelectedSlot(), 2);
}

TEST_F(SlotListTest, DropsNameTheRowUnderThePointer) {
  qRegisterMetaType<const QMimeData*>();
  QSignalSpy files(&list_, &SlotList::fileDropped);
  QSignalSpy images(&list_, &SlotList::imageDropped);

  QMimeData fileData;
  fileData.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.bmp"))});
  test::DropAt(list_.viewport(), list_.RowRect(1).center(), &fileData);
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files.at(0).at(0).toInt(), 1);
  EXPECT_EQ(files.at(0).at(1).toString(), QStringLiteral("/tmp/picture.bmp"));

  QMimeData imageData;
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  imageData.setImageData(picture);
  test::DropAt(list_.viewport(), list_.RowRect(2).center(), &imageData);
  ASSERT_EQ(images.size(), 1);
  EXPECT_EQ(images.at(0).at(0).toInt(), 2);
  // The data itself goes on, unread: whoever takes it bounds it before decoding.
  EXPECT_EQ(images.at(0).at(1).value<const QMimeData*>(), &imageData);

  // Below the last row there is no slot to drop on.
  test::DropAt(list_.viewport(), QPoint(5, 190), &fileData);
  EXPECT_EQ(files.size(), 1);
}

// While a drag is over the list, the row under the pointer is drawn as selected; the selection
// itself changes only with the drop. A refused drop reports no action to its source.
TEST_F(SlotListTest, TheRowUnderADragIsHighlightedAndARefusedDropCopiesNothing) {
  list_.SelectSlot(0);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.bmp"))});
  const QPoint overRow1 = list_.RowRect(1).center();
  QDragEnterEvent enter(overRow1, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(list_.viewport(), &enter);
  QDragMoveEvent move(overRow1, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(list_.viewport(), &move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_EQ(list_.DropRow(), 1);
  EXPECT_EQ(list_.SelectedSlot(), 0);
  const QRect row1 = list_.RowRect(1);
  const Colour highlight = ResolveColour(colours::kHighlight);
  EXPECT_EQ(At(Grab(), row1.left() + 12, row1.top() + 1), highlight);
  EXPECT_EQ(At(Grab(), list_.RowRect(2).left() + 12, list_.RowRect(2).top() + 1), kGreen);

  // Below the last row: nothing highlighted, and the move is refused.
  QDragMoveEvent below(QPoint(5, 190), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(list_.viewport(), &below);
  EXPECT_FALSE(below.isAccepted());
  EXPECT_EQ(list_.DropRow(), -1);
  QDropEvent refused(QPointF(5, 190), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(list_.viewport(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_EQ(refused.dropAction(), Qt::IgnoreAction);

  // Leaving takes the highlight away; so does a drop.
  QDragEnterEvent again(overRow1, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(list_.viewport(), &again);
  QDragMoveEvent moveAgain(overRow1, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(list_.viewport(), &moveAgain);
  EXPECT_EQ(list_.DropRow(), 1);
  QDragLeaveEvent leave;
  QApplication::sendEvent(list_.viewport(), &leave);
  EXPECT_EQ(list_.DropRow(), -1);
  EXPECT_EQ(At(Grab(), row1.left() + 12, row1.top() + 1), kGreen);
  test::DropAt(list_.viewport(), overRow1, &data);
  EXPECT_EQ(list_.DropRow(), -1);
  EXPECT_EQ(list_.SelectedSlot(), 0);  // the window selects the row when it takes the drop

  // Data that is neither a file nor a picture is refused from the start.
  QMimeData text;
  text.setText(QStringLiteral("words"));
  QDragEnterEvent textEnter(overRow1, Qt::CopyAction, &text, Qt::LeftButton, {});
  QApplication::sendEvent(list_.viewport(), &textEnter);
  EXPECT_FALSE(textEnter.isAccepted());
}

// Where the dialog opens is the window's test (the colour confirmed last); here, what a confirm and
// a cancel do to the list.
TEST_F(SlotListTest, TheColourDialogsConfirmRepaintsTheListAndCancelChangesNothing) {
  ColourDialog dialog(nullptr, false);
  test::ModalDialogDriver driver;
  driver.Expect<QColorDialog>([](QColorDialog* shown) {
    shown->setCurrentColor(QColor(0x20, 0x30, 0xD0));
    shown->accept();
  });
  ChooseBackgroundColour(list_, dialog);
  EXPECT_EQ(list_.BackgroundColour(), kBlue);
  EXPECT_EQ(At(Grab(), list_.RowRect(0).left() + 17, list_.RowRect(0).top() + 1), kBlue);

  list_.SetBackgroundColour(kGreen);
  driver.Expect<QColorDialog>([](QColorDialog* shown) {
    shown->setCurrentColor(Qt::yellow);  // looked at, then cancelled
    shown->reject();
  });
  ChooseBackgroundColour(list_, dialog);
  EXPECT_EQ(list_.BackgroundColour(), kGreen);
  EXPECT_EQ(dialog.LastConfirmed(), QColor(0x20, 0x30, 0xD0));
}

TEST_F(SlotListTest, OnADoubleDensityScreenEachIconPixelIsATwoByTwoBlockWithoutSmoothing) {
  QImage surface(2 * 175, 2 * 20, QImage::Format_RGB32);
  surface.setDevicePixelRatio(2.0);
  surface.fill(Qt::white);
  QStyleOptionViewItem option;
  option.initFrom(list_.viewport());
  option.rect = QRect(0, 0, 175, 20);
  option.font = list_.font();
  {
    QPainter painter(&surface);
    list_.itemDelegate()->paint(&painter, option, list_.model()->index(0, 0));
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Device pixels (x, 4 + y) hold icon pixel (x / 2, y / 2): red left half, background right.
      EXPECT_EQ(At(surface, x, 4 + y), x < 16 ? kRed : kGreen) << x << "," << y;
    }
  }
}

// ---- Icons at every screen density

// One opaque icon: a blue frame round a red square, so its whole extent shows on any background.
EditorState FramedIconState() {
  EditorState state;
  Image icon;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool frame = x == 0 || y == 0 || x == 15 || y == 15;
      icon.pixels.push_back(frame ? kBlue : kRed);
      icon.mask.push_back(0);
    }
  }
  state.ImageList1.AddImage(icon);
  state.ListBox1.Assign({"Framed"});
  return state;
}

// On the green background, and without the focus outline, which would cross the icon's left
// column.
void ShowWithoutFocus(SlotList& list) {
  list.setFocusPolicy(Qt::NoFocus);
  list.resize(175, 60);
  list.SetBackgroundColour(kGreen);
  list.show();
}

// Where the icon of the first row landed on a surface of the given density, in device pixels,
// with every device pixel of the row's icon column either icon (red, blue) or background.
struct IconFootprint {
  QRect box;
  bool onlyIconAndBackground = true;
};
IconFootprint FindIcon(const QImage& surface, Colour background) {
  IconFootprint found;
  const qreal ratio = surface.devicePixelRatio();
  // The icon column: left of the caption, within the first row.
  const int width = static_cast<int>(std::floor(SlotListDelegate::kTextLeft * ratio)) - 1;
  const int height = static_cast<int>(std::floor(SlotListDelegate::kRowHeight * ratio));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Colour pixel = FromQColor(surface.pixelColor(x, y));
      if (pixel == background) continue;
      if (pixel != kRed && pixel != kBlue) found.onlyIconAndBackground = false;
      found.box |= QRect(x, y, 1, 1);
    }
  }
  return found;
}

class IconDensityTest : public ::testing::TestWithParam<qreal> {};

// The list paints itself onto a surface of the screen's density: at a whole factor each icon
// pixel becomes a block of factor x factor device pixels, at any other factor the icon is
// scaled to the nearest whole device size; never smoothed, always 16 x 16 logical pixels.
TEST_P(IconDensityTest, TheIconCoversSixteenLogicalPixelsWithoutSmoothing) {
  const qreal ratio = GetParam();
  EditorState state = FramedIconState();
  SlotList list(state.ImageList1, state.ListBox1);
  ShowWithoutFocus(list);
  const QSize size = list.viewport()->size();
  QImage surface(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_RGB32);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::white);
  list.viewport()->render(&surface);

  const IconFootprint icon = FindIcon(surface, kGreen);
  const int side = qRound(16 * ratio);
  EXPECT_EQ(icon.box.size(), QSize(side, side));
  EXPECT_EQ(icon.box.left(), 0);
  EXPECT_NEAR(icon.box.top(), SlotListDelegate::kIconTop * ratio, 0.5);
  EXPECT_TRUE(icon.onlyIconAndBackground) << "smoothed edges";
  // Red inside, blue at the edge: the frame is at least one device pixel everywhere.
  EXPECT_EQ(FromQColor(surface.pixelColor(icon.box.center())), kRed);
  EXPECT_EQ(FromQColor(surface.pixelColor(icon.box.topLeft())), kBlue);
  EXPECT_EQ(FromQColor(surface.pixelColor(icon.box.bottomRight())), kBlue);
}

INSTANTIATE_TEST_SUITE_P(ScaleFactors, IconDensityTest,
                         ::testing::Values(1.0, 1.25, 1.5, 1.75, 2.0),
                         [](const ::testing::TestParamInfo<qreal>& info) {
                           return "Times" + std::to_string(qRound(info.param * 100));
                         });

// The same on a real screen scaled by QT_SCALE_FACTOR, which the program honours at start: the
// list is painted by the window system's paint cycle and grabbed at the screen's density.
constexpr char kScaledRun[] = "TAVMIRO_SLOT_LIST_SCALED_RUN";

TEST(SlotListOnScaledScreen, IconsAreSixteenLogicalPixelsAtScaleFactorsOneOneAndAHalfAndTwo) {
  if (qEnvironmentVariableIsSet(kScaledRun)) {
    const qreal expected = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    EditorState state = FramedIconState();
    SlotList list(state.ImageList1, state.ListBox1);
    ShowWithoutFocus(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_DOUBLE_EQ(list.devicePixelRatioF(), expected);
    const QImage surface = list.viewport()->grab().toImage();
    ASSERT_DOUBLE_EQ(surface.devicePixelRatio(), expected);
    const IconFootprint icon = FindIcon(surface, kGreen);
    EXPECT_EQ(icon.box.size(), QSize(qRound(16 * expected), qRound(16 * expected)));
    EXPECT_TRUE(icon.onlyIconAndBackground) << "smoothed edges";
    return;
  }
  for (const char* factor : {"1", "1.5", "2"}) {
    QProcess inner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kScaledRun), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SlotListOnScaledScreen.*")});
    ASSERT_TRUE(inner.waitForFinished(60000)) << "the scaled run did not finish";
    EXPECT_EQ(inner.exitCode(), 0) << "QT_SCALE_FACTOR=" << factor << "\n"
                                   << inner.readAll().toStdString();
  }
}

// ---- The focus outline

// Paints row 0 of the list with the given row state onto a fresh surface.
QImage PaintRow(const SlotList& list, QStyle::State state) {
  QImage surface(175, 20, QImage::Format_RGB32);
  surface.fill(Qt::white);
  QStyleOptionViewItem option;
  option.initFrom(list.viewport());
  option.rect = QRect(0, 0, 175, 20);
  option.font = list.font();
  option.state = QStyle::State_Enabled | QStyle::State_Active | state;
  QPainter painter(&surface);
  list.itemDelegate()->paint(&painter, option, list.model()->index(0, 0));
  return surface;
}

// A row that has the keyboard focus but is not selected (the list's current row at start)
// paints as an unselected row; only its outermost pixels may differ, and only by the dotted
// outline in the text colour.
TEST_F(SlotListTest, AFocusedRowThatIsNotSelectedLooksUnselectedApartFromItsOutline) {
  const QImage plain = PaintRow(list_, {});
  const QImage focused = PaintRow(list_, QStyle::State_HasFocus);
  const Colour windowText = ResolveColour(colours::kWindowText);
  bool outlined = false;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 175; ++x) {
      const bool edge = x == 0 || y == 0 || x == 174 || y == 19;
      if (focused.pixel(x, y) == plain.pixel(x, y)) continue;
      ASSERT_TRUE(edge) << "inside the row at " << x << "," << y;
      EXPECT_EQ(At(focused, x, y), windowText) << x << "," << y;
      outlined = true;
    }
  }
  EXPECT_TRUE(outlined);
}

TEST_F(SlotListTest, AtStartTheFocusedListShowsNoRowAsSelected) {
  list_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&list_));
  list_.clearFocus();
  const QImage before = Grab();
  list_.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(list_.hasFocus());
  // The list makes its first row current when it takes the focus, without selecting it.
  ASSERT_EQ(list_.currentIndex().row(), 0);
  EXPECT_EQ(list_.SelectedSlot(), -1);
  const QImage after = Grab();
  for (int row = 0; row < 3; ++row) {
    const QRect inside = list_.RowRect(row).adjusted(1, 1, -1, -1);
    EXPECT_EQ(after.copy(inside), before.copy(inside)) << "row " << row;
  }
}

// ---- Captions too long for the row

TEST_F(SlotListTest, ACaptionTooLongForTheRowEndsInAnEllipsisAndShowsWholeAsATooltip) {
  const QString whole = QStringLiteral("A caption far too long to fit beside its icon in the row");
  state_.ListBox1.Assign({whole.toStdString(), "Open", "Plain"});
  list_.Refresh();
  QStyleOptionViewItem option;
  option.initFrom(list_.viewport());
  option.rect = list_.RowRect(0);
  option.font = list_.font();
  const auto* delegate = static_cast<const SlotListDelegate*>(list_.itemDelegate());

  const QString shown = delegate->ShownCaption(option, list_.model()->index(0, 0));
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(whole.startsWith(shown.chopped(1)));
  EXPECT_LE(QFontMetrics(list_.font()).horizontalAdvance(shown),
            option.rect.width() - SlotListDelegate::kTextLeft);
  EXPECT_EQ(delegate->ShownCaption(option, list_.model()->index(1, 0)), QStringLiteral("Open"));

  // The row draws exactly the shortened caption (compared inside the rows: a focus outline may
  // sit on the edge of one of them).
  QStringEncoder encoder("windows-31j");
  const QByteArray shownBytes = encoder.encode(shown);
  state_.ListBox1.Assign({whole.toStdString(), shownBytes.toStdString()});
  list_.Refresh();
  const QImage image = Grab();
  EXPECT_EQ(image.copy(list_.RowRect(0).adjusted(1, 1, -1, -1)),
            image.copy(list_.RowRect(1).adjusted(1, 1, -1, -1)));

  // Hovering shows the whole caption; a caption that fits has no tooltip.
  const auto hover = [&](int row) {
    const QPoint point = list_.RowRect(row).center();
    QHelpEvent help(QEvent::ToolTip, point, list_.viewport()->mapToGlobal(point));
    QApplication::sendEvent(list_.viewport(), &help);
  };
  state_.ListBox1.Assign({whole.toStdString(), "Open", "Plain"});
  list_.Refresh();
  hover(1);
  EXPECT_FALSE(QToolTip::isVisible());
  hover(0);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), whole);
  hover(1);
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

}  // namespace
}  // namespace tavmiro
