#pragma once
// The two view commands of the context menu: the list's background colour and stay on top.

#include <QColor>

class QColorDialog;
class QWidget;

namespace tavmiro {

class SlotList;

// N11Click: shows the colour dialog, which starts at the colour confirmed last (black at first);
// on confirmation the list takes the colour and repaints. Cancelling changes nothing.
void ChooseBackgroundColour(SlotList& list, QColorDialog& dialog);

// N9Click after the check mark has been inverted: topmost when on, normal stacking when off. The
// window keeps its place on the screen.
void SetStayOnTop(QWidget& window, bool on);

}  // namespace tavmiro
