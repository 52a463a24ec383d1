#pragma once
// The pointer on a window's menu bar, as the user opens and leaves its
// drop-downs.
#include "framework/Menus.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

// Opens the drop-down of a title of the bar by a click at the title's place;
// the drop-down when it is then open, else nullptr.
inline QMenu* OpenDropDown(QMenuBar* bar, TMenuItem* title)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title->Action()).center());
    QApplication::processEvents();
    QMenu* menu = title->Action()->menu();
    return menu && menu->isVisible() ? menu : nullptr;
}

// Opens the drop-down of `title` by a click and clicks `item` in it at the
// item's place; false when the drop-down did not open.
inline bool ClickMenuItem(QMenuBar* bar, TMenuItem* title, TMenuItem* item)
{
    QMenu* menu = OpenDropDown(bar, title);
    if (!menu) return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item->Action()).center());
    QApplication::processEvents();
    return true;
}

inline bool AnyDropDownOpen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QMenu") && w->isVisible()) return true;
    return false;
}

inline void CloseDropDowns()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QMenu") && w->isVisible()) w->hide();
    QApplication::processEvents();
}
