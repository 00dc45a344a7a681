#include "view/IconEditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "editing/Drawing.h"
#include "pictures/ImageConversion.h"
#include "tests/desktop/ModalDialogDriver.h"
#include "tests/editing/CanvasArt.h"
#include "tests/view/IconEditorFixture.h"

namespace tavmiro {
namespace {

using test::ArtOf;
using test::Canvas16;
using test::CanvasOf;
using test::IconEditorTest;
using test::ModalDialogDriver;

// Channels of 00 and FF come through the editor's colour rounding unchanged, so a drawn pixel can
// be compared with these constants directly.
constexpr Colour kRed = Rgb(0xFF, 0x00, 0x00);
constexpr Colour kBlue = Rgb(0x00, 0x00, 0xFF);

TEST_F(IconEditorTest, CaptionZoomAndGridAtStart) {
  Open(Canvas16({}));
  EXPECT_EQ(editor_->windowTitle(), QStringLiteral("アイコンの編集 - 開く"));
  EXPECT_TRUE(editor_->isModal());
  EXPECT_EQ(editor_->Zoom(), 20);
  // Sixteen pixels of 20 make 320, and one more closes the grid at the right and bottom edges.
  EXPECT_EQ(Canvas()->size(), QSize(16 * 20 + 1, 16 * 20 + 1));
  EXPECT_TRUE(editor_->GridShown());
  EXPECT_EQ(editor_->Tool(), DrawingTool::kPencil);
  EXPECT_EQ(editor_->Paint(), colours::kBlack);
}

// What the tools do is tested in tests/editing; here the canvas hands them the pixel under the
// pointer with its button and Ctrl, the tool buttons choose the tool, and the keys take steps back
// and again.
TEST_F(IconEditorTest, PointerButtonsAndKeysReachTheTools) {
  Open(Canvas16({{8, "qqqqqqqqqqqqqqqq"}}));
  editor_->SetPaint(kRed);
  Press({1, 1});
  Move({9, 5});  // a fast move: the pixels between are drawn as well
  // A repeated move to the same pixel must neither alter the line nor add an undo step.
  Move({9, 5});
  Release({9, 5});
  // The right button erases: columns 0 to 3 of row 8 become transparent, the four dots in the
  // expected art.
  Drag({0, 8}, {3, 8}, Qt::RightButton);
  IconCanvas expected = Canvas16({{8, "....qqqqqqqqqqqq"}});
  DrawLine(expected, {1, 1}, {9, 5}, kRed);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(expected));
  EXPECT_EQ(editor_->Canvas(), expected);
  // (5, 3) is the midpoint of the line from (1, 1) to (9, 5). No event was sent there, so it is
  // red only if the gap was filled in.
  EXPECT_EQ(ShownColour({5, 3}), kRed);
  // Two strokes, two steps.
  QTest::keyClick(editor_.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor_->Canvas().At({0, 8}), test::kUnstoredColour);
  QTest::keyClick(editor_.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor_->Canvas(), editor_->Session().Original());
  // Redoes the red line only. The erasing stroke stays undone, which is why (0, 8) still has its
  // colour to be picked below.
  QTest::keyClick(editor_.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor_->Canvas().At({5, 3}), kRed);
  EXPECT_EQ(ShownColour({5, 3}), kRed);

  // Ctrl and a press picks the colour under the pointer (as drawing stores it) and draws nothing.
  Press({0, 8}, Qt::LeftButton, Qt::ControlModifier);
  Release({0, 8});
  EXPECT_EQ(editor_->Paint(), Rgb(0x10, 0x31, 0x52));
  EXPECT_EQ(Find<QToolButton>("CurrentColour")->text(), QStringLiteral("#103152"));
  // The canvas keeps the exact colour it was opened with. A stray pencil stroke would have left
  // the rounded #103152 here instead.
  EXPECT_EQ(editor_->Canvas().At({0, 8}), test::kUnstoredColour);

  // The fill's button, then a press fills the transparent area round the pixel.
  Find<QToolButton>("Tool2")->click();
  EXPECT_EQ(editor_->Tool(), DrawingTool::kFill);
  Drag({0, 0}, {0, 0});
  // Row 0 is wholly transparent, so the fill can run along it from (0, 0) to (15, 0), past the red
  // line.
  EXPECT_EQ(editor_->Canvas().At({15, 0}), Rgb(0x10, 0x31, 0x52));
  EXPECT_EQ(ShownColour({15, 0}), Rgb(0x10, 0x31, 0x52));
}

// Tab walks every control of the editor once round, and shows where it is.
TEST_F(IconEditorTest, TabReachesEveryControlWithAVisibleFocus) {
  Open(Canvas16({{0, "rq.............."}}));
  auto* pencil = Find<QToolButton>("Tool0");
  const QImage unfocused = pencil->grab().toImage();
  Find<QPushButton>("CancelButton")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), pencil);
  EXPECT_NE(pencil->grab().toImage(), unfocused);

  // Every control looks different while it has the focus.
  QStringList reached;
  QStringList unmarked;
  for (int i = 0; i < 60 && (i == 0 || QApplication::focusWidget() != pencil); ++i) {
    QWidget* focused = QApplication::focusWidget();
    const QString name =
        focused->objectName().isEmpty() ? focused->accessibleName() : focused->objectName();
    reached << name;
    const QImage withFocus = focused->grab().toImage();
    QTest::keyClick(focused, Qt::Key_Tab);
    if (focused->grab().toImage() == withFocus) unmarked << name;
  }
  EXPECT_EQ(unmarked.join(u' ').toStdString(), "");
  const QStringList expected = {
      "Tool0", "Tool1", "Tool2", "Tool3", "Tool4", "Tool5", "Tool6", "PixelPerfect",
      "MirrorLeftRight", "MirrorTopBottom", "CurrentColour", "TransparentChoice",
      // the used colours, then the basic ones, named by their values
      "#FF0000", "#123456", "#000000", "#840000", "#008400", "#848400", "#000084", "#840084",
      "#008484", "#848484", "#C6C6C6", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF",
      "#00FFFF", "#FFFFFF", "OpenPalette", "SavePalette", "FlipHorizontally", "FlipVertically",
      "RotateClockwise", "RotateCounterclockwise", "ShiftLeftButton", "ShiftRightButton",
      "ShiftUpButton", "ShiftDownButton", "Clear", "Grid",
      // undo and redo are greyed: nothing to take back yet
      "OkButton", "CancelButton"};
  EXPECT_EQ(reached.join(u' ').toStdString(), expected.join(u' ').toStdString());
  // The shifts' buttons show arrows; a screen reader says what they do.
  EXPECT_EQ(Find<QToolButton>("ShiftLeftButton")->accessibleName(), QStringLiteral("左へずらす"));
  EXPECT_EQ(Find<QToolButton>("ShiftLeftButton")->toolTip(), QStringLiteral("左へずらす (←)"));
  EXPECT_EQ(Find<QToolButton>("UndoButton")->toolTip(), QStringLiteral("元に戻す (Ctrl+Z)"));
  // The arrow keys still shift the icon while a control has the focus.
  ASSERT_EQ(QApplication::focusWidget(), pencil);
  QTest::keyClick(pencil, Qt::Key_Right);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(Canvas16({{0, ".rq............."}})));
  EXPECT_EQ(Find<QToolButton>("CurrentColour")->accessibleName(), QStringLiteral("現在の色"));
}

struct ToolKeyRow {
  Qt::Key key;
  const char* button;
  DrawingTool tool;
  const char* toolTip;
};

TEST_F(IconEditorTest, EachToolHasAKeyShownInItsToolTip) {
  Open(Canvas16({}));
  const ToolKeyRow rows[] = {
      {Qt::Key_E, "Tool1", DrawingTool::kEraser, "消しゴム (E)\nShift+クリック: 前の点から直線"},
      {Qt::Key_G, "Tool2", DrawingTool::kFill,
       "塗りつぶし (G)\nShift+クリック: 同じ色をつながっていなくてもすべて置き換え"},
      {Qt::Key_M, "Tool6", DrawingTool::kSelect,
       "選択 (M)\nドラッグ: 選択、選択の中をドラッグ: 移動、矢印キー: 1 ピクセル移動\n"
       "Delete: 透明にする、Esc: 選択解除、Ctrl+A: すべて選択\n"
       "Ctrl+C: コピー、Ctrl+X: 切り取り、Ctrl+V: 貼り付け (Enter で確定、Esc で取り消し)"},
      {Qt::Key_I, "Tool3", DrawingTool::kPicker,
       "スポイト (I)\nどの道具でも Ctrl+クリック、色を取ると前の道具に戻る"},
      {Qt::Key_L, "Tool4", DrawingTool::kLine, "直線 (L)\nShift+クリック: 前の点から引く"},
      {Qt::Key_U, "Tool5", DrawingTool::kRectangle, "四角形 (U)"},
      {Qt::Key_B, "Tool0", DrawingTool::kPencil,
       "鉛筆 (B)\n左ボタン: 現在の色、右ボタン: 透明、Shift+クリック: 前の点から直線"},
  };
  // A key works wherever the focus is in the dialog, and one tool is checked at a time.
  Find<QCheckBox>("Grid")->setFocus();
  for (const ToolKeyRow& row : rows) {
    SCOPED_TRACE(row.button);
    QTest::keyClick(QApplication::focusWidget(), row.key);
    EXPECT_EQ(editor_->Tool(), row.tool);
    int checked = 0;
    for (int i = 0; i < 7; ++i)
      checked += Find<QToolButton>(("Tool" + std::to_string(i)).c_str())->isChecked();
    EXPECT_EQ(checked, 1);
    auto* button = Find<QToolButton>(row.button);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.toolTip));
  }
  // A click on the checked tool keeps it.
  Find<QToolButton>("Tool0")->click();
  EXPECT_TRUE(Find<QToolButton>("Tool0")->isChecked());
}

// The tools' own rules are tested in tests/editing; here the widget hands them Shift and shows
// the tool the picker gives back.
TEST_F(IconEditorTest, ShiftClickAndThePickerReachTheTools) {
  Open(Canvas16({{15, "g..............."}}));
  editor_->SetPaint(kRed);
  Drag({1, 1}, {1, 1});
  Press({6, 1}, Qt::LeftButton, Qt::ShiftModifier);
  Release({6, 1});
  EXPECT_EQ(ArtOf(editor_->Canvas()),
            ArtOf(Canvas16({{1, ".rrrrrr........."}, {15, "g..............."}})));

  Find<QToolButton>("Tool2")->click();
  QTest::keyClick(editor_.get(), Qt::Key_I);
  Drag({0, 15}, {0, 15});
  EXPECT_EQ(editor_->Paint(), Rgb(0x00, 0xFF, 0x00));
  EXPECT_EQ(editor_->Tool(), DrawingTool::kFill);
  EXPECT_TRUE(Find<QToolButton>("Tool2")->isChecked());
  EXPECT_FALSE(Find<QToolButton>("Tool3")->isChecked());
  // The swatch shows the colour's hex value beside it.
  auto* swatch = Find<QToolButton>("CurrentColour");
  EXPECT_EQ(swatch->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_EQ(swatch->text(), QStringLiteral("#00FF00"));
}

// The pixel under the pointer is outlined, dark outside and light inside; the outline goes with
// the pointer.
TEST_F(IconEditorTest, ThePixelUnderThePointerIsOutlined) {
  Open(Canvas16({}));
  const auto shownAt = [this](int x, int y) { return Canvas()->grab().toImage().pixelColor(x, y); };
  const int zoom = editor_->Zoom();
  const QColor gridLine = shownAt(3 * zoom, 4 * zoom + 5);
  Move({3, 4});
  EXPECT_EQ(shownAt(3 * zoom, 4 * zoom + 5), QColor(Qt::black));
  EXPECT_EQ(shownAt(3 * zoom + 1, 4 * zoom + 5), QColor(Qt::white));
  EXPECT_EQ(shownAt(4 * zoom, 4 * zoom + 5), QColor(Qt::black));
  Move({5, 4});
  EXPECT_EQ(shownAt(3 * zoom, 4 * zoom + 5), gridLine);
  EXPECT_EQ(shownAt(5 * zoom, 4 * zoom + 5), QColor(Qt::black));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Canvas(), &leave);
  EXPECT_EQ(shownAt(5 * zoom, 4 * zoom + 5), gridLine);
}

// Records the areas a widget paints.
class PaintRecorder : public QObject {
 public:
  // Sees only paints that happen after it is made, so pending ones must be flushed first.
  explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    // Returning false passes the event on, so the widget still paints itself.
    return false;
  }
};

TEST_F(IconEditorTest, AStrokeRepaintsOnlyThePixelsItChanged) {
  Open(Canvas16({}));
  QTest::qWait(20);
  Canvas()->repaint();  // nothing of the first paint left pending
  PaintRecorder recorder(Canvas());
  Press({3, 4});
  Move({4, 4});
  Release({4, 4});
  // Updates asked for during the stroke are painted from the event loop, so they need this time to
  // arrive.
  QTest::qWait(20);
  // Pixels (3, 4) and (4, 4) with the grid lines round them, nothing else.
  EXPECT_EQ(recorder.painted.boundingRect(), QRect(60, 80, 41, 21));
}

TEST_F(IconEditorTest, TheCurrentColourIsWhatTheFileKeeps) {
  Open(Canvas16({}));
  editor_->SetPaint(test::kUnstoredColour);
  // The expected values fit keeping the top five bits of a channel and repeating its highest bits
  // below: 0x12 is 18, 18 / 8 gives 2, and 2 * 8 + 0 is 0x10. Likewise 0x34 becomes 0x31 and 0x56
  // becomes 0x52.
  EXPECT_EQ(editor_->Paint(), QuantisedPaint(test::kUnstoredColour));
  auto* swatch = Find<QToolButton>("CurrentColour");
  EXPECT_EQ(swatch->text(), QStringLiteral("#103152"));
  Drag({4, 4}, {4, 4});
  EXPECT_EQ(editor_->Canvas().At({4, 4}), Rgb(0x10, 0x31, 0x52));

  // The colour dialog is made when the swatch is clicked; its choice is quantised too.
  ModalDialogDriver driver;
  // Registered before the click, because the dialog must already have been answered when click()
  // returns.
  driver.Expect<QColorDialog>([](QColorDialog* dialog) {
    dialog->setCurrentColor(QColor(0x81, 0x7F, 0x07));
    dialog->accept();
  });
  swatch->click();
  EXPECT_TRUE(driver.Done());
  // The same rounding on the dialog's choice: 0x81 goes up to 0x84, 0x7F down to 0x7B and 0x07
  // down to 0x00.
  EXPECT_EQ(editor_->Paint(), Rgb(0x84, 0x7B, 0x00));

  Find<QToolButton>("TransparentChoice")->click();
  EXPECT_EQ(editor_->Paint(), kTransparent);
  EXPECT_EQ(swatch->text(), QStringLiteral("透明"));
}

TEST_F(IconEditorTest, WholeIconActionsAndArrowKeys) {
  const IconCanvas start = Canvas16({{0, "rb.............."}});
  Open(start);
  QTest::keyClick(editor_.get(), Qt::Key_Right);
  QTest::keyClick(editor_.get(), Qt::Key_Down);
  // The art moved one column right and one row down; the opposite keys then restore it exactly, as
  // nothing was pushed over an edge.
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(Canvas16({{1, ".rb............."}})));
  QTest::keyClick(editor_.get(), Qt::Key_Left);
  QTest::keyClick(editor_.get(), Qt::Key_Up);
  EXPECT_EQ(editor_->Canvas(), start);
  Find<QToolButton>("FlipHorizontally")->click();
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(Canvas16({{0, "..............br"}})));
  Find<QToolButton>("RotateClockwise")->click();
  // A clockwise turn takes (x, y) to (15 - y, x), so the red pixel at (15, 0) lands on (15, 15).
  EXPECT_EQ(editor_->Canvas().At({15, 15}), kRed);
  Find<QToolButton>("RotateCounterclockwise")->click();
  Find<QToolButton>("FlipVertically")->click();
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(Canvas16({{15, "..............br"}})));
  Find<QToolButton>("ShiftUpButton")->click();
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(Canvas16({{14, "..............br"}})));
  Find<QToolButton>("Clear")->click();
  EXPECT_EQ(editor_->Canvas(), Canvas16({}));
  // Every action was one step.
  for (int i = 0; i < 10; ++i) QTest::keyClick(editor_.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor_->Canvas(), start);
  EXPECT_FALSE(editor_->Session().CanUndo());
}

TEST_F(IconEditorTest, RotationsNeedASquareIcon) {
  // A 4 x 2 icon would become 2 x 4 when turned, while a flip keeps its size.
  Open(CanvasOf({"rg..", "...b"}));
  EXPECT_FALSE(Find<QToolButton>("RotateClockwise")->isEnabled());
  EXPECT_FALSE(Find<QToolButton>("RotateCounterclockwise")->isEnabled());
  EXPECT_TRUE(Find<QToolButton>("FlipHorizontally")->isEnabled());
}

TEST_F(IconEditorTest, ZoomWithKeysAndCtrlWheelWithinItsBounds) {
  Open(Canvas16({}));
  QTest::keyClick(editor_.get(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(editor_->Zoom(), 24);
  // The zoom moves in steps of 4: ten steps from 24 would give 64, but it stops at 40.
  for (int i = 0; i < 10; ++i) editor_->ZoomIn();
  EXPECT_EQ(editor_->Zoom(), 40);
  QTest::keyClick(editor_.get(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(editor_->Zoom(), 36);
  const QPointF at(editor_->PixelCentre({2, 2}));
  // An angle of -120 is one wheel notch towards the user. Seven notches take 36 down to 8, and the
  // other three must change nothing.
  QWheelEvent down(at, Canvas()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  for (int i = 0; i < 10; ++i) QApplication::sendEvent(Canvas(), &down);
  EXPECT_EQ(editor_->Zoom(), 8);
  EXPECT_EQ(Canvas()->size(), QSize(16 * 8 + 1, 16 * 8 + 1));
  // Drawing at another zoom hits the pixel under the pointer.
  Drag({3, 4}, {3, 4});
  EXPECT_EQ(editor_->Canvas().At({3, 4}), colours::kBlack);
}

TEST_F(IconEditorTest, AnotherImageSizeIsEditedAtItsSizeFittedToTheScreen) {
  const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
  for (const QSize size : {QSize(32, 32), QSize(200, 120), QSize(256, 256), QSize(1, 256)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    Open(IconCanvas(size.width(), size.height()));
    // At the smallest zoom that keeps cells drawable (8) or more; an icon too large for the
    // screen at 8 scrolls there, and zooming out shows it whole.
    EXPECT_GE(editor_->Zoom(), 8);
    EXPECT_LE(editor_->Zoom(), 20);
    auto* area = Find<QScrollArea>("CanvasArea");
    const bool scrolls =
        area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible();
    EXPECT_EQ(scrolls, editor_->MinZoom() < 8);
    EXPECT_EQ(scrolls, size != QSize(32, 32));
    EXPECT_EQ(Canvas()->size(), size * editor_->Zoom() + QSize(1, 1));
    // The whole dialog fits the screen.
    EXPECT_LE(editor_->width(), screen.width());
    EXPECT_LE(editor_->height(), screen.height());
    const PixelPoint corner{size.width() - 1, size.height() - 1};
    Drag(corner, corner);
    EXPECT_EQ(editor_->Canvas().At(corner), colours::kBlack);
    // Transparent pixels show the checkerboard at any zoom: its two colours in the top-left
    // corner.
    editor_->SetGridShown(false);
    const QImage shown = Canvas()->grab().toImage();
    const int zoom = editor_->Zoom();
    QSet<QRgb> seen;
    for (int y = 0; y < std::min(size.height() - 1, 8) * zoom; ++y) {
      for (int x = 0; x < std::min(size.width(), 8) * zoom; ++x) seen.insert(shown.pixel(x, y));
    }
    EXPECT_EQ(seen, (QSet<QRgb>{qRgb(0xFF, 0xFF, 0xFF), qRgb(0xCC, 0xCC, 0xCC)}));
  }
}

TEST_F(IconEditorTest, GridCanBeSwitchedOff) {
  Open(Canvas16({{0, "kkkkkkkkkkkkkkkk"}}));
  const auto gridPixel = [this] {
    // This point lies on the vertical line between pixels 0 and 1, halfway down row 0. Both
    // neighbours are black, so any other colour there comes from the grid.
    return Canvas()->grab().toImage().pixelColor(editor_->Zoom(), editor_->Zoom() / 2);
  };
  EXPECT_NE(gridPixel(), QColor(Qt::black));
  Find<QCheckBox>("Grid")->click();
  EXPECT_FALSE(editor_->GridShown());
  EXPECT_EQ(gridPixel(), QColor(Qt::black));
}

TEST_F(IconEditorTest, StatusLineNamesThePixelAndItsColour) {
  Open(Canvas16({{3, "..q............."}}));
  Move({2, 3});
  // The status line gives the colour as the canvas holds it, not rounded as the current paint is.
  EXPECT_EQ(editor_->StatusText(), QStringLiteral("2, 3  #123456"));
  Move({5, 3});
  EXPECT_EQ(editor_->StatusText(), QStringLiteral("5, 3  透明"));
  // Columns run from 0 to 15, so this is just off the right edge, where the text must be emptied.
  Move({16, 3});
  EXPECT_EQ(editor_->StatusText(), QString());
}

// The previews show the icon as Quenlar does: at 1x and 2x, transparent pixels showing the
// background, here the tool-bar face.
TEST_F(IconEditorTest, PreviewsFollowEveryStroke) {
  Open(Canvas16({}));
  editor_->SetPaint(kRed);
  auto* preview = Find<QWidget>("Preview");
  const QImage before = preview->grab().toImage();
  Drag({0, 0}, {0, 0});
  const QImage after = preview->grab().toImage();
  EXPECT_NE(before, after);
  // The first column: the tool-bar face, 44 pixels wide (the 2x icon and 6-pixel margins), the
  // 1x icon centred in the top 28 pixels, the 2x one below.
  EXPECT_EQ(FromQColor(after.pixelColor(14, 6)), kRed);
  EXPECT_EQ(FromQColor(after.pixelColor(15, 6)), colours::kMatte);
  EXPECT_EQ(FromQColor(after.pixelColor(2, 2)), colours::kMatte);
  // The 2x icon starts at (6, 28 + 6). Its first pixel covers (6, 34) to (7, 35), and (8, 34)
  // belongs to the next one.
  EXPECT_EQ(FromQColor(after.pixelColor(7, 35)), kRed);
  EXPECT_EQ(FromQColor(after.pixelColor(8, 34)), colours::kMatte);
  // The other backgrounds: white, dark grey, the checkerboard.
  EXPECT_EQ(FromQColor(after.pixelColor(44 + 2, 2)), colours::kWhite);
  EXPECT_EQ(FromQColor(after.pixelColor(88 + 2, 2)), Rgb(0x40, 0x40, 0x40));
  EXPECT_EQ(FromQColor(after.pixelColor(88 + 14, 6)), kRed);
}

TEST_F(IconEditorTest, PaletteHoldsTheUsedColoursAndTheBasicOnes) {
  Open(Canvas16({{0, "rq.............."}}));
  const auto used = [this] {
    return Find<QWidget>("UsedColours")->findChildren<QToolButton*>().size();
  };
  // Red and the q colour count; the transparent pixels do not.
  EXPECT_EQ(used(), 2);
  EXPECT_EQ(Find<QWidget>("BasicColours")->findChildren<QToolButton*>().size(), 16);
  editor_->SetPaint(kBlue);
  Drag({5, 5}, {5, 5});
  EXPECT_EQ(used(), 3);
  // Fetched after the stroke that added it; the new colour comes after the two that were there.
  QToolButton* blue = Find<QWidget>("UsedColours")->findChildren<QToolButton*>().at(2);
  EXPECT_EQ(blue->toolTip(), QStringLiteral("#0000FF"));
  // Moves the paint away from blue first, so that the click below has something to change.
  editor_->SetPaint(kRed);
  blue->click();
  EXPECT_EQ(editor_->Paint(), kBlue);
}

TEST_F(IconEditorTest, CancelAfterAChangeAsksAndNoKeepsTheEditorOpen) {
  Open(Canvas16({}));
  Drag({1, 1}, {1, 1});
  ModalDialogDriver driver;
  driver.Expect<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), QStringLiteral("確認"));
    EXPECT_EQ(box->text(), QStringLiteral("編集内容を破棄しますか？"));
    ASSERT_EQ(box->buttons().size(), 2);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("いいえ(&N)"));
    // Escape and Enter must both mean No, so a hasty key never loses the drawing.
    EXPECT_EQ(box->escapeButton(), box->defaultButton());
    QTest::keyClick(box, Qt::Key_Escape);
  });
  QTest::keyClick(editor_.get(), Qt::Key_Escape);
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(editor_->isVisible());
  driver.Expect<QMessageBox>([](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons()) {
      // Clicking closes the box while the loop runs; buttons() returned its own list, so the loop
      // stays valid.
      if (button->text() == QStringLiteral("はい(&Y)")) button->click();
    }
  });
  Find<QPushButton>("CancelButton")->click();
  EXPECT_TRUE(driver.Done());
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(editor_->result(), QDialog::Rejected);
}

// Having drawn is not enough to be asked: after the undo the icon is as it was opened, and there
// is nothing to lose.
TEST_F(IconEditorTest, CancelWithoutAChangeAsksNothing) {
  Open(Canvas16({}));
  Drag({1, 1}, {1, 1});
  QTest::keyClick(editor_.get(), Qt::Key_Z, Qt::ControlModifier);  // drawn and taken back
  ModalDialogDriver driver;                                        // fails on any box
  QTest::keyClick(editor_.get(), Qt::Key_Escape);
  EXPECT_FALSE(editor_->isVisible());
}

}  // namespace
}  // namespace tavmiro
