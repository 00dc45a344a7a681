// The clipboard against another X11 program: xclip. The test runs this test program again under
// xvfb-run with the xcb platform, where the inner run does the checks.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <utility>

#include "commands/Commands.h"
#include "commands/EditorState.h"
#include "desktop/IconClipboard.h"
#include "desktop/QtDesktop.h"
#include "pictures/ImageConversion.h"

namespace tavmiro {
namespace {

// The inner run is known by this variable being set at all, whatever its value. Without it each
// run would start another copy of the test program.
constexpr char kInnerRun[] = "TAVMIRO_XCLIP_INNER_RUN";

// Runs a program while this one keeps answering clipboard requests.
QByteArray RunServing(const QString& program, const QStringList& arguments, int* exitCode) {
  // While xclip reads the clipboard, this process is the owner of the selection and has to answer
  // its requests. The loop therefore waits 10 ms at a time and handles events in between; one long
  // wait would leave xclip without an answer.
  QProcess process;
  process.start(program, arguments);
  process.waitForStarted();
  for (int waited = 0; waited < 10000 && !process.waitForFinished(10); waited += 10) {
    QCoreApplication::processEvents();
  }
  *exitCode = process.state() == QProcess::NotRunning ? process.exitCode() : -1;
  // The exit code is settled before the kill, so a program still running after the counted 10
  // seconds reports -1 and fails the caller's check for 0.
  if (process.state() != QProcess::NotRunning) process.kill();
  return process.readAllStandardOutput();
}

// Three exchanges share one desktop and one clipboard, and their order matters: the last wait has
// to tell xclip's new picture from the icon put there just before. The function returns void
// because the ASSERT macros leave it with a plain return.
void CheckClipboardWithXclip() {
  QtDesktop desktop(nullptr, {});
  QTemporaryDir directory;

  // Another program offers a PNG: Paste takes its pixels.
  QImage offered(3, 2, QImage::Format_RGB32);
  offered.fill(qRgb(0x20, 0x40, 0x60));
  // The one odd pixel sits in the last column and last row, so a flipped, shifted or cut picture
  // fails the two pixel checks below.
  offered.setPixel(2, 1, qRgb(0xF0, 0x10, 0x10));
  const QString pngPath = directory.filePath(QStringLiteral("offered.png"));
  ASSERT_TRUE(offered.save(pngPath, "PNG"));
  int exitCode = 0;
  RunServing(QStringLiteral("xclip"),
             {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
              QStringLiteral("image/png"), QStringLiteral("-i"), pngPath},
             &exitCode);
  ASSERT_EQ(exitCode, 0);
  // xclip takes the selection in a child it forks; the news reaches us through the event queue.
  for (int waited = 0; waited < 5000 && !desktop.ClipboardHasBitmap(); waited += 10) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  ASSERT_TRUE(desktop.ClipboardHasBitmap());
  const Bitmap pasted = desktop.ReadClipboardBitmap().ToBitmap();
  ASSERT_EQ(pasted.Width(), 3);
  ASSERT_EQ(pasted.Height(), 2);
  EXPECT_EQ(pasted.Pixel(0, 0), Rgb(0x20, 0x40, 0x60));
  EXPECT_EQ(pasted.Pixel(2, 1), Rgb(0xF0, 0x10, 0x10));

  // The copied icon reaches another program as a 16 x 16 PNG.
  Bitmap icon(16, 16);
  // Only this pixel is set; the check of (0, 0) further down expects the untouched ones to arrive
  // as white.
  icon.SetPixel(3, 4, Rgb(0x00, 0x80, 0x00));
  desktop.PutClipboardBitmap(icon);
  const QByteArray png =
      RunServing(QStringLiteral("xclip"),
                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                  QStringLiteral("image/png"), QStringLiteral("-o")},
                 &exitCode);
  ASSERT_EQ(exitCode, 0);
  const QImage received = QImage::fromData(png, "PNG");
  ASSERT_EQ(received.size(), QSize(16, 16));
  EXPECT_EQ(QColor(received.pixel(3, 4)), QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(QColor(received.pixel(0, 0)), QColor(0xFF, 0xFF, 0xFF));

  // A PNG with transparency: pasted, its transparent pixels stay transparent (a black outline on
  // a transparent black background keeps its outline).
  QImage outlined(16, 16, QImage::Format_ARGB32);
  outlined.fill(qRgba(0, 0, 0, 0));
  // The outline runs along rows and columns 2 and 13. Its colour channels equal those of the
  // background, so alpha alone tells the two apart.
  for (int i = 2; i < 14; ++i) {
    for (const auto& [x, y] :
         {std::pair{i, 2}, std::pair{i, 13}, std::pair{2, i}, std::pair{13, i}}) {
      outlined.setPixel(x, y, qRgba(0, 0, 0, 255));
    }
  }
  const QString transparentPath = directory.filePath(QStringLiteral("outlined.png"));
  ASSERT_TRUE(outlined.save(transparentPath, "PNG"));
  RunServing(QStringLiteral("xclip"),
             {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
              QStringLiteral("image/png"), QStringLiteral("-i"), transparentPath},
             &exitCode);
  ASSERT_EQ(exitCode, 0);
  // ClipboardHasBitmap alone would not do here, as the program's own icon is still on the
  // clipboard and the wait could end at once. Asking for alpha as well waits for xclip's picture.
  const auto offeredByXclip = [&] {
    return desktop.ClipboardHasBitmap() && desktop.ReadClipboardBitmap().HasAlpha();
  };
  for (int waited = 0; waited < 5000 && !offeredByXclip(); waited += 10) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  ASSERT_TRUE(offeredByXclip());
  EditorState state;
  LoadStoredLayout(state);
  CreateScratchBitmaps(state);
  // The 3 returned here goes with the image index read back below; change them together.
  QtDesktop pasting(nullptr, {[] { return 3; }, [] {}, [](int) {}});
  PasteFromClipboard(state, pasting);
  const Image& pastedIcon = state.ImageList1.ImageAt(3);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * 16 + x);
      // The mask holds 1 for transparent and 0 for opaque, row by row: the outline's corner (2, 2)
      // is entry 34 and must be 0, while (0, 0) must be 1.
      EXPECT_EQ(pastedIcon.mask[at], qAlpha(outlined.pixel(x, y)) == 0 ? 1 : 0) << x << "," << y;
      EXPECT_EQ(pastedIcon.pixels[at], colours::kBlack);
    }
  }
}

// The clipboard taken as a user's Ctrl+C takes it. Qt tells the X server the time of the last
// event it has read as the moment it becomes the owner, and the server refuses an owner older than
// the one before: after xclip has just taken the clipboard, a test that reads no event first would
// ask with a stale time (a user's key press brings the present one). A property change of a window
// of ours brings an event of the present time.
void CopyAsAUserWould(EditorState& state, Desktop& desktop) {
  QWindow clock;
  clock.create();
  clock.setTitle(QStringLiteral("now"));
  for (int waited = 0; waited < 100; waited += 10) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  CopyToClipboard(state, desktop);
}

QByteArray XclipOutput(const QString& type) {
  int exitCode = 0;
  const QByteArray bytes = RunServing(QStringLiteral("xclip"),
                                      {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                       QStringLiteral("-t"), type, QStringLiteral("-o")},
                                      &exitCode);
  EXPECT_EQ(exitCode, 0) << type.toStdString();
  return bytes;
}

// Copy slot `from`, paste what another program (xclip, holding the bytes it read) offers back
// into slot `to`, copy slot `to`: other programs read the same RGBA, byte for byte.
void CheckIconTravelsExactly(EditorState& state, int from, int to) {
  int selected = from;
  QtDesktop desktop(nullptr, {[&] { return selected; }, [] {}, [&](int slot) { selected = slot; }});
  CopyAsAUserWould(state, desktop);
  const QByteArray png = XclipOutput(QStringLiteral("image/png"));
  EXPECT_EQ(XclipOutput(kIconMimeType), png);
  const QImage icon = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(icon, ImageFromImageList(state.ImageList1, from));
  // Programs that read only bitmaps still get the icon on white.
  const QImage bitmap = QImage::fromData(XclipOutput(QStringLiteral("image/bmp")), "BMP");
  ASSERT_EQ(bitmap.size(), QSize(16, 16));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QRgb pixel = icon.pixel(x, y);
      EXPECT_EQ(bitmap.pixel(x, y) | 0xFF000000u, qAlpha(pixel) == 0 ? 0xFFFFFFFFu : pixel)
          << x << "," << y;
    }
  }

  QTemporaryDir directory;
  const QString copied = directory.filePath(QStringLiteral("copied.png"));
  QFile file(copied);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(png);
  file.close();
  int exitCode = 0;
  RunServing(QStringLiteral("xclip"),
             {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
              kIconMimeType, QStringLiteral("-i"), copied},
             &exitCode);
  ASSERT_EQ(exitCode, 0);
  // Until xclip holds the clipboard and Qt has heard what it offers (before that, Qt may still
  // show the formats of an earlier owner).
  const auto offeredByXclip = [&] {
    return !QGuiApplication::clipboard()->ownsClipboard() && desktop.ReadClipboardIcon();
  };
  for (int waited = 0; waited < 5000 && !offeredByXclip(); waited += 10) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  ASSERT_TRUE(offeredByXclip());
  selected = to;
  PasteFromClipboard(state, desktop);
  const Image& pasted = state.ImageList1.ImageAt(to);
  const Image& source = state.ImageList1.ImageAt(from);
  EXPECT_EQ(pasted.mask, source.mask);
  EXPECT_EQ(pasted.pixels, source.pixels);
  CopyAsAUserWould(state, desktop);
  EXPECT_EQ(XclipOutput(QStringLiteral("image/png")), png);
}

void CheckCopyBetweenSlotsWithXclip() {
  EditorState state;
  LoadStoredLayout(state);
  CreateScratchBitmaps(state);
  state.TransparencyMode = 1;  // bottom-left: would turn an opaque icon's corner colour clear
  // Slot 5 (印刷) has transparent pixels and opaque white paper; slot 12 is made fully opaque.
  ASSERT_TRUE(QImage(ImageFromImageList(state.ImageList1, 5)).hasAlphaChannel());
  Bitmap mask(16, 16);
  mask.SetFillColour(colours::kBlack);
  mask.FillRect({0, 0, 16, 16});
  Bitmap opaque(16, 16);
  state.ImageList1.CopyImageToBitmap(12, opaque);
  state.ImageList1.ReplaceImage(12, opaque, mask);
  CheckIconTravelsExactly(state, 5, 7);
  CheckIconTravelsExactly(state, 12, 30);
}

TEST(XClipboard, ImagesTravelBothWaysBetweenXclipAndTheProgram) {
  if (qEnvironmentVariableIsSet(kInnerRun)) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CheckClipboardWithXclip();
    CheckCopyBetweenSlotsWithXclip();
    return;
  }
  const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
  if (xvfbRun.isEmpty() || xclip.isEmpty()) GTEST_SKIP() << "xvfb-run or xclip is not installed";

  QProcess inner;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kInnerRun), QStringLiteral("1"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  inner.setProcessEnvironment(environment);
  inner.setProcessChannelMode(QProcess::MergedChannels);
  inner.start(xvfbRun, {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                        QStringLiteral("--gtest_filter=XClipboard.*")});
  ASSERT_TRUE(inner.waitForFinished(60000)) << "the run under Xvfb did not finish";
  EXPECT_EQ(inner.exitCode(), 0) << inner.readAll().toStdString();
}

}  // namespace
}  // namespace tavmiro
