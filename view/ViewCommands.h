#pragma once
// The two view commands of the context menu: the list's background colour and stay on top.

#include <QColor>
#include <QColorDialog>
#include <optional>

class QWidget;

namespace tavmiro {

class SlotList;

// ColorDialog1: opens at the colour confirmed last (black the first time), not at what was being
// looked at when the dialog was last cancelled.
class ColourDialog : public QColorDialog {
 public:
  explicit ColourDialog(QWidget* parent = nullptr) : QColorDialog(Qt::black, parent) {}
  // The confirmed colour, or nothing when cancelled.
  std::optional<QColor> Choose();

 private:
  QColor lastConfirmed_ = Qt::black;
};

// N11Click: on confirmation the list takes the chosen colour and repaints; cancelling changes
// nothing.
void ChooseBackgroundColour(SlotList& list, ColourDialog& dialog);

// N9Click after the check mark has been inverted: topmost when on, normal stacking when off. The
// window keeps its place on the screen.
void SetStayOnTop(QWidget& window, bool on);

}  // namespace tavmiro
