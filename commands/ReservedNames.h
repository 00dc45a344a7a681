#pragma once
// The names an icon set may not take because the main window holds them. A fixed list, on
// purpose: never derived from the live window, whose menus grow; the files read the same whatever
// the window holds today.

#include <array>
#include <string_view>

#include "storage/ComponentStream.h"

namespace tavmiro {

// The main window's other components.
inline constexpr std::array<std::string_view, 37> kMainWindowComponentNames = {
    "Image1",      "ListBox1",    "ToolBar1",    "ToolButton1", "ToolButton2", "ToolButton3",
    "ToolButton4", "ToolButton5", "ToolButton6", "ToolButton7", "ToolButton8", "PopupMenu1",
    "PopupMenu2",  "Open1",       "Save1",       "Copy1",       "Paste1",      "Delete1",
    "Close1",      "N1",          "N2",          "N3",          "N4",          "N5",
    "N6",          "N7",          "N8",          "N9",          "N10",         "N11",
    "N12",         "N13",         "ImageList2",  "SaveDialog1", "OpenDialog1", "OpenPictureDialog1",
    "ColorDialog1"};

// The name of the main window: a record under this name is read as "Tavmiro_1".
inline constexpr std::string_view kMainWindowName = "Tavmiro";

// What every reader of an icon set file or the definition file is given.
inline constexpr ReservedNames kMainWindowReservedNames{kMainWindowComponentNames, kMainWindowName};

}  // namespace tavmiro
