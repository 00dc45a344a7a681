#pragma once
// The two view commands of the context menu: the list's background colour and stay on top.

#include <QColor>
#include <QPointer>
#include <optional>

class QColorDialog;
class QWidget;

namespace tavmiro {

class SlotList;

// ColorDialog1: the colour dialog is built when it is first opened (building one reads the icon
// theme and Qt's settings, which the start-up does not need) and kept for later. It opens at the
// colour confirmed last (black the first time), not at what was being looked at when it was last
// cancelled: that colour is held here, outside the dialog.
class ColourDialog {
 public:
  // The dialog will be a child of the parent (none: owned here); tests use Qt's own dialog.
  explicit ColourDialog(QWidget* parent = nullptr, bool nativeDialog = true);
  ~ColourDialog();
  ColourDialog(const ColourDialog&) = delete;
  ColourDialog& operator=(const ColourDialog&) = delete;

  // The confirmed colour, or nothing when cancelled.
  std::optional<QColor> Choose();

  const QColor& LastConfirmed() const { return lastConfirmed_; }
  // The dialog, nullptr until it is first opened.
  QColorDialog* Dialog() const;

 private:
  QWidget* parent_;
  bool nativeDialog_;
  QColor lastConfirmed_ = Qt::black;
  QPointer<QColorDialog> dialog_;
};

// N11Click: on confirmation the list takes the chosen colour and repaints; cancelling changes
// nothing.
void ChooseBackgroundColour(SlotList& list, ColourDialog& dialog);

// N9Click after the check mark has been inverted: topmost when on, normal stacking when off. The
// window keeps its place on the screen.
void SetStayOnTop(QWidget& window, bool on);

}  // namespace tavmiro
