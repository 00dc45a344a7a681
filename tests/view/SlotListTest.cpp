#include "view/SlotList.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "desktop/ImageConversion.h"
#include "tests/desktop/ModalDialogDriver.h"
#include "tests/view/DropAt.h"
#include "view/ViewCommands.h"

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
  SlotListTest() : state_(SmallState()), list_(state_) {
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

TEST_F(SlotListTest, NoRowIsSelectedAtStartAndTheRightButtonLeavesTheSelectionAlone) {
  EXPECT_EQ(list_.SelectedSlot(), -1);
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, list_.RowRect(1).center());
  EXPECT_EQ(list_.SelectedSlot(), 1);
  QTest::mouseClick(list_.viewport(), Qt::RightButton, {}, list_.RowRect(2).center());
  EXPECT_EQ(list_.SelectedSlot(), 1);
}

TEST_F(SlotListTest, DropsNameTheRowUnderThePointer) {
  QSignalSpy files(&list_, &SlotList::fileDropped);
  QSignalSpy images(&list_, &SlotList::imageDropped);

  QMimeData fileData;
  fileData.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.bmp"))});
  testing::DropAt(list_.viewport(), list_.RowRect(1).center(), &fileData);
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files.at(0).at(0).toInt(), 1);
  EXPECT_EQ(files.at(0).at(1).toString(), QStringLiteral("/tmp/picture.bmp"));

  QMimeData imageData;
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  imageData.setImageData(picture);
  testing::DropAt(list_.viewport(), list_.RowRect(2).center(), &imageData);
  ASSERT_EQ(images.size(), 1);
  EXPECT_EQ(images.at(0).at(0).toInt(), 2);

  // Below the last row there is no slot to drop on.
  testing::DropAt(list_.viewport(), QPoint(5, 190), &fileData);
  EXPECT_EQ(files.size(), 1);
}

TEST_F(SlotListTest, TheColourDialogStartsAtTheColourChosenLastAndCancelChangesNothing) {
  ColourDialog dialog;
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  testing::ModalDialogDriver driver;
  driver.Expect<QColorDialog>([](QColorDialog* shown) {
    EXPECT_EQ(shown->currentColor(), QColor(Qt::black));
    shown->setCurrentColor(QColor(0x20, 0x30, 0xD0));
    shown->accept();
  });
  ChooseBackgroundColour(list_, dialog);
  EXPECT_EQ(list_.BackgroundColour(), kBlue);
  EXPECT_EQ(At(Grab(), list_.RowRect(0).left() + 17, list_.RowRect(0).top() + 1), kBlue);

  list_.SetBackgroundColour(kGreen);
  driver.Expect<QColorDialog>([](QColorDialog* shown) {
    EXPECT_EQ(shown->currentColor(), QColor(0x20, 0x30, 0xD0));
    shown->setCurrentColor(Qt::yellow);  // looked at, then cancelled
    shown->reject();
  });
  ChooseBackgroundColour(list_, dialog);
  EXPECT_EQ(list_.BackgroundColour(), kGreen);

  driver.Expect<QColorDialog>([](QColorDialog* shown) {
    EXPECT_EQ(shown->currentColor(), QColor(0x20, 0x30, 0xD0));
    shown->reject();
  });
  ChooseBackgroundColour(list_, dialog);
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

TEST(SlotListDefaults, ShowsTheEightySevenDefaultCaptionsInTwentyPixelRows) {
  EditorState state;
  LoadStoredLayout(state);
  SlotList list(state);
  list.resize(175, 339);
  list.show();
  ASSERT_EQ(list.model()->rowCount(), 87);
  const QAbstractItemModel* model = list.model();
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("新規作成"));
  EXPECT_EQ(model->index(18, 0).data().toString(), QStringLiteral("上付き／下付き"));
  EXPECT_EQ(list.RowRect(0).height(), 20);
  EXPECT_EQ(list.RowRect(1).top() - list.RowRect(0).top(), 20);
  EXPECT_EQ(list.SelectedSlot(), -1);
  EXPECT_EQ(list.BackgroundColour(), colours::kButtonFace);
}

}  // namespace
}  // namespace tavmiro
